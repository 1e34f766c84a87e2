// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the working file under a path, and opening a saved song: copied
// over the working file, its names shown, and played.

#include "instrument/Instrument.h"
#include "song/SongHeader.h"

namespace instrument {

SongFileError Instrument::saveSong(const QString& path) {
  if (player_->playing()) return SongFileError::PlaybackRunning;
  return library_.saveWorkingFileAs(path);
}

SongFileError Instrument::openSong(const QString& path) {
  if (player_->playing()) return SongFileError::PlaybackRunning;
  if (const SongFileError error = library_.copyOverWorkingFile(path); error != SongFileError::None) return error;
  const song::SongHeader header = song::readHeader(workingFile());
  SongNames names = songNames_;
  if (header.songName) names.songName = *header.songName;
  if (header.performer) names.performer = *header.performer;
  setSongNames(names);
  if (header.songName && header.performer) playSong();
  return SongFileError::None;
}

}  // namespace instrument
