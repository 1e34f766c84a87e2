// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the working file under a path, and opening a saved song: copied
// over the working file, its names shown, and played.

#include "instrument/Instrument.h"
#include "song/SongHeader.h"

namespace instrument {

SongFileError Instrument::saveSong(const QString& path) {
  if (playbackRunning()) return SongFileError::PlaybackRunning;
  return library_.saveWorkingFileAs(path);
}

SongFileError Instrument::openSong(const QString& path) {
  if (playbackRunning()) return SongFileError::PlaybackRunning;
  if (const SongFileError error = library_.copyOverWorkingFile(path); error != SongFileError::None) return error;
  const song::SongHeader header = song::readHeader(library_.workingFile());
  SongNames names = recording_->songNames();
  if (header.songName) names.songName = *header.songName;
  if (header.performer) names.performer = *header.performer;
  recording_->setSongNames(names);
  if (header.songName && header.performer) playback_->playSong();
  return SongFileError::None;
}

}  // namespace instrument
