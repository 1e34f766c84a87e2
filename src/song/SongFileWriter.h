// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes the working file while a recording runs. Every record goes to the
// operating system as it is written, with no buffer of our own, so a crash
// of the program loses nothing already recorded. Each operation says whether
// it worked; a failure leaves everything written before it in the file.
#include <QCoreApplication>
#include <QString>
#include <cstdint>

#include "song/SongRecord.h"

namespace song {

class SongFileWriter {
  Q_DECLARE_TR_FUNCTIONS(SongFileWriter)

 public:
  SongFileWriter() = default;
  ~SongFileWriter();
  SongFileWriter(const SongFileWriter&) = delete;
  SongFileWriter& operator=(const SongFileWriter&) = delete;

  // Deletes the file at path if there is one, creates it anew with the header
  // line and keeps it open for records. The bytes from the end of the header
  // to record 10 are never written and read as zeros. Fails if the file
  // cannot be deleted or created, the header cannot be written, or the
  // header would reach into record 10 (names longer than 20 characters).
  bool create(const QString& path, const QString& songName, const QString& performer);

  // Writes record n (n >= 10) at byte (n - 1) * 12, extending the file when n
  // lies beyond its end; a gap left behind reads as zeros. An append that
  // fails part-way is cut off again, so the file holds whole records only;
  // when even that fails, the error text says so too (the piece left at the
  // end is shorter than a record, and a reader stops before it).
  bool writeRecord(std::int32_t recordNumber, const RecordBytes& record);

  // Flushes the file to the disk (once per recording, when it ends) and
  // closes it. Closing a writer that is not open succeeds and does nothing.
  bool close();

  // Whether the path given to create still names this file. Another program
  // (or a second copy of this one) may delete or replace it while it is
  // being written; what is written then reaches only the file left open.
  // True when the path cannot be looked at.
  bool isAtItsPath() const;
  // Copies everything written so far back to that path, replacing whatever
  // stands there now in one step. The file stays open.
  bool putBackAtItsPath();

  bool isOpen() const { return fd_ >= 0; }
  // The system's words for the last failure, for a message to the user.
  const QString& errorText() const { return errorText_; }

 private:
  bool fail(int errorNumber);

  int fd_ = -1;
  QString path_;
  std::int64_t size_ = 0;
  QString errorText_;
};

}  // namespace song
