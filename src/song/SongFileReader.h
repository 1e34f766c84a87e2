// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the records of a song file for the player.
#include <QString>
#include <cstdint>

#include "song/SongRecord.h"

namespace song {

enum class ReadOutcome {
  Record,     // record holds the record read
  BeyondEnd,  // no whole record at that place: the song has ended
  BadNumber,  // a number in the record lies outside -32768..32767
  ReadError,  // the file could not be read (or is not open)
};

struct RecordReading {
  ReadOutcome outcome = ReadOutcome::ReadError;
  SongRecord record;  // valid when outcome is Record
};

class SongFileReader {
 public:
  SongFileReader() = default;
  ~SongFileReader();
  SongFileReader(const SongFileReader&) = delete;
  SongFileReader& operator=(const SongFileReader&) = delete;

  // Opens the file for reading. With createIfMissing a missing file is
  // created empty first (it then reads as a song that ends at once).
  bool open(const QString& path, bool createIfMissing = false);
  // Closing a reader that is not open does nothing.
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // Record n, the 12 bytes at (n - 1) * 12. A file that ends before them, or
  // inside them, gives BeyondEnd: a working file without its end record (a
  // recording cut off) thus ends after its last whole record.
  RecordReading readRecord(std::int32_t recordNumber) const;

 private:
  int fd_ = -1;
};

}  // namespace song
