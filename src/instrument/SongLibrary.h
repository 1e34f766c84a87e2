// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The songs on the disk: the per-user data folder with its music folder, the
// working file that the recorder writes and the player reads, and copies of
// it under a path and back. Which path is the view's question.
#include <QByteArray>
#include <QString>

namespace instrument {

// Why a song could not be saved or opened; the view puts it into words.
enum class SongFileError {
  None,
  NoWorkingFile,    // nothing recorded or opened yet: nothing to save
  PlaybackRunning,  // a playback holds the working file
  NotARegularFile,  // a folder, a device or a pipe
  SameFile,         // the source is the target
  CannotRead,
  CannotWrite,
};

class SongLibrary {
 public:
  // Makes the data folder and its music folder when missing. Without a
  // folder (empty) nothing is made and there is no working file.
  explicit SongLibrary(QString dataFolder);

  QString dataFolder() const { return dataFolder_; }
  QString musicFolder() const { return dataFolder_ + "Music"; }
  QString workingFile() const;

  // The working file copied to `path`, replacing it once the copy is whole.
  SongFileError saveWorkingFileAs(const QString& path) const;
  // A whole song file's `bytes` written to `path`, replacing it once complete;
  // never over `source`, the file they were made from.
  static SongFileError writeSong(const QByteArray& bytes, const QString& path, const QString& source);
  // The song at `path` copied over the working file, likewise.
  SongFileError copyOverWorkingFile(const QString& path) const;

  // The name a save proposes for a song: its name without blanks at either
  // end and without the folder separators / and \.
  static QString proposedFileName(const QString& songName);

 private:
  QString dataFolder_;  // ends with '/', or empty
};

}  // namespace instrument
