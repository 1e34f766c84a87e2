// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the working file under a path, or the open MIDI file's shown parts
// as a song; and opening a saved song: copied over the working file, its
// names shown, and played; or a MIDI file read and played.

#include "instrument/Instrument.h"
#include "midifile/MidiFileError.h"
#include "song/SongHeader.h"

namespace instrument {

SongFileError Instrument::saveSong(const QString& path) {
  if (playbackRunning()) return SongFileError::PlaybackRunning;
  if (!midiFile_->isOpen()) return library_.saveWorkingFileAs(path);
  const SongOfMidiFile song = midiFile_->asSong();
  if (const SongFileError error = SongLibrary::writeSong(song.bytes, path, midiFile_->path());
      error != SongFileError::None)
    return error;
  // The song holds less than the file: the player is told what was left out.
  if (services_.tell) services_.tell(songOfMidiFileSentence(song));
  return SongFileError::None;
}

bool Instrument::isMidiFileName(const QString& path) {
  for (const char* extension : {".mid", ".midi", ".mid.gz", ".midi.gz"})
    if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) return true;
  return false;
}

SongFileError Instrument::openSong(const QString& path) {
  if (playbackRunning()) return SongFileError::PlaybackRunning;
  if (isMidiFileName(path)) return openMidiFile(path);
  if (const SongFileError error = library_.copyOverWorkingFile(path); error != SongFileError::None) return error;
  midiFile_->close();  // first: the view hears of the new names with the MIDI file gone
  const song::SongHeader header = song::readHeader(library_.workingFile());
  SongNames names = recording_->songNames();
  if (header.songName) names.songName = *header.songName;
  if (header.performer) names.performer = *header.performer;
  recording_->setSongNames(names);
  if (header.songName && header.performer) playback_->playSong();
  return SongFileError::None;
}

SongFileError Instrument::openMidiFile(const QString& path) {
  if (const std::optional<midifile::MidiFileError> problem = midiFile_->open(path)) {
    if (services_.tell) services_.tell(midifile::midiFileProblemSentence(*problem, path));
    return SongFileError::CannotRead;
  }
  recording_->setSongNames({midiFile_->title(), midiFile_->shownPartNames()});
  midiFile_->play(playback_->locked());
  return SongFileError::None;
}

}  // namespace instrument
