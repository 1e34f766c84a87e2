// SPDX-License-Identifier: GPL-3.0-or-later
// The record button's sequence: the song-name prompt, the working file
// rebuilt with both keyboards' settings, every strike and panel change as a
// record, and what the user is told when the file cannot take the song.
#include "instrument/Instrument.h"
#include "instrument/InstrumentObserver.h"
#include "song/SongHeader.h"

namespace instrument {
namespace {

song::KeyboardSettings settingsOf(const keyboard::PianoKeyboard& keyboard) {
  return {keyboard.transpose(), keyboard.velocity(), keyboard.instrument(), keyboard.baseNote(),
          keyboard.autoMute()};
}

// What the user is told when a recording did not end cleanly.
QString sentenceForEnd(song::Recorder::EndOutcome outcome, const QString& error) {
  using Outcome = song::Recorder::EndOutcome;
  switch (outcome) {
    case Outcome::EndNotWritten:
      return Instrument::tr("The end of the recording could not be written to the song file (%1); "
                "every note before it is kept.")
          .arg(error);
    case Outcome::PutBack:
      return Instrument::tr("The song file was deleted or replaced during the recording, so the recording "
                "has been written back to it.");
    case Outcome::Lost:
      return Instrument::tr("The song file was deleted or replaced during the recording, and the recording "
                "could not be written back to it (%1).")
          .arg(error);
    case Outcome::Ended: break;
  }
  return {};
}

}  // namespace

void Instrument::toggleRecording() {
  if (recorder_->recording()) {
    stopRecording();
    return;
  }
  beforePrompt_ = {lower_->isEnabled(), upper_->isEnabled()};
  recorder_->setRecording(true);
  if (services_.beep) services_.beep();
  setKeyboardsEnabled(false);
  // The sequence goes on when the prompt is answered (beginRecording).
  setMode(Mode::AskingSongName);
}

bool Instrument::confirmSongName(const SongNames& names) {
  // The header would write such a character as "?": the name is typed again.
  if (const QString refused = song::firstCharacterOutsideCodePage(names.songName); !refused.isEmpty()) {
    if (services_.tell)
      services_.tell(tr("The song name cannot hold “%1”: song files keep their names in the GBK code page.")
                         .arg(refused));
    return false;
  }
  if (const QString refused = song::firstCharacterOutsideCodePage(names.performer); !refused.isEmpty()) {
    if (services_.tell)
      services_.tell(tr("The artist’s name cannot hold “%1”: song files keep their names in the GBK code page.")
                         .arg(refused));
    return false;
  }
  setKeyboardsEnabled(true);
  if (mode_ == Mode::AskingSongName) setMode(Mode::Recording);
  setSongNames(names);
  if (recorder_->recording() && !recorder_->fileOpen()) beginRecording();
  return true;
}

void Instrument::cancelSongName() {
  if (mode_ != Mode::AskingSongName) return;
  // The working file is replaced only after OK: nothing on disk to undo.
  recorder_->setRecording(false);
  lower_->setEnabled(beforePrompt_.lowerEnabled);
  upper_->setEnabled(beforePrompt_.upperEnabled);
  setMode(modeAfterRecording());
}

void Instrument::beginRecording() {
  notesRecorded_ = 0;
  const bool created = recorder_->begin(workingFile(), songNames_.songName, songNames_.performer,
                                        settingsOf(*upper_), settingsOf(*lower_));
  // Not created: the old song is still there; created but the settings
  // block failed: what was written stays.
  if (!created && !recorder_->fileOpen())
    endRecordingOnFailure(tr("The recording could not start because the song file could not be "
                             "replaced (%1).")
                              .arg(recorder_->errorText()));
  else if (!created)
    recordingFailed();
}

void Instrument::stopRecording() {
  recorder_->setRecording(false);
  setMode(modeAfterRecording());
  const song::Recorder::EndOutcome outcome = recorder_->end();
  if (outcome != song::Recorder::EndOutcome::Ended && services_.tell)
    services_.tell(sentenceForEnd(outcome, recorder_->errorText()));
}

void Instrument::recordNote(std::int16_t key) {
  if (recorder_->recordNote(key))
    ++notesRecorded_;
  else
    recordingFailed();
}

void Instrument::recordingFailed() {
  // The song file cannot take more: the recording ends here and keeps what
  // reached the file.
  endRecordingOnFailure(tr("The recording stopped because the song file could not be written (%1); "
                           "everything recorded before that is kept.")
                            .arg(recorder_->errorText()));
}

void Instrument::endRecordingOnFailure(const QString& sentence) {
  recorder_->abandon();
  recorder_->setRecording(false);
  setMode(modeAfterRecording());
  if (services_.tell) services_.tell(sentence);
}

}  // namespace instrument
