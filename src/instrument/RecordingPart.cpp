// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/RecordingPart.h"

#include "instrument/InstrumentObserver.h"
#include "instrument/ModeKeeper.h"
#include "instrument/PanelPart.h"
#include "instrument/SongLibrary.h"
#include "song/SongHeader.h"

namespace instrument {
namespace {

// Runs a recording from the record click to its end. toggle() raises the recorder's flag and asks
// for the names, confirmSongName() stores them and opens the file through beginRecording(), and
// from then on notes, keyboard switches and panel changes go to the recorder. A failed write goes
// through recordingFailed() to endRecordingOnFailure(), while a normal end goes through stop().
// Each way out lowers the flag and takes the mode from modeAfterRecording().
song::KeyboardSettings settingsOf(const keyboard::PianoKeyboard& keyboard) {
  return {keyboard.transpose(), keyboard.velocity(), keyboard.instrument(), keyboard.baseNote(),
          keyboard.autoMute()};
}

}  // namespace

// Written into the song file's header as they are: an English default is
// ASCII, which the header's code page holds.
QString SongNames::defaultSongName() { return RecordingPart::tr("Free play"); }
QString SongNames::defaultPerformer() { return RecordingPart::tr("Anonymous"); }

namespace {

// What the user is told when a recording did not end cleanly.
QString sentenceForEnd(song::Recorder::EndOutcome outcome, const QString& error) {
  using Outcome = song::Recorder::EndOutcome;
  switch (outcome) {
    case Outcome::EndNotWritten:
      return RecordingPart::tr("The end of the recording could not be written to the song file (%1); "
                "every note before it is kept.")
          .arg(error);
    case Outcome::PutBack:
      return RecordingPart::tr("The song file was deleted or replaced during the recording, so the recording "
                "has been written back to it.");
    case Outcome::Lost:
      return RecordingPart::tr("The song file was deleted or replaced during the recording, and the recording "
                "could not be written back to it (%1).")
          .arg(error);
    case Outcome::Ended: break;
  }
  // A clean end has no sentence, and stop() does not ask for one.
  return {};
}

}  // namespace

RecordingPart::RecordingPart(RecordingServices services, Keyboards keyboards, PanelPart& panel, ModeKeeper& modes,
                             const SongLibrary& library, InstrumentObserver* const& view)
    : services_(std::move(services)),
      keyboards_(keyboards),
      modes_(modes),
      library_(library),
      view_(view) {
  // Both timer pointers are dereferenced at once, so they must be set. The services are read from
  // the member because the parameter has been moved from.
  recorder_ = std::make_unique<song::Recorder>(*services_.tickTimer, *services_.timers);
  // The panel reports its changes whether or not a recording is on; append() drops those that come
  // outside one.
  panel.setSettingChangedHandler([this](const song::RecordBytes& record) { append(record); });
}

RecordingPart::~RecordingPart() = default;

void RecordingPart::tell(const QString& sentence) const {
  if (services_.tell) services_.tell(sentence);
}

Mode RecordingPart::modeAfterRecording() const {
  // Called without a check, so playbackRunning must be set, while beep and tell may be empty.
  return services_.playbackRunning() ? Mode::Playing : Mode::Idle;
}

bool RecordingPart::isAskingSongName() const { return modes_.mode() == Mode::AskingSongName; }

void RecordingPart::toggle() {
  if (recorder_->recording()) {
    stop();
    return;
  }
  // Noted before the keyboards are disabled below; later, a cancelled prompt would put both back
  // as disabled.
  beforePrompt_ = {keyboards_.lower.isEnabled(), keyboards_.upper.isEnabled()};
  // The flag goes up before any file is open. That pair of states, recording but no file, is how
  // confirmSongName() knows that a recording has still to begin.
  recorder_->setRecording(true);
  if (services_.beep) services_.beep();
  keyboards_.setEnabled(false);
  // The sequence goes on when the prompt is answered (beginRecording).
  modes_.setMode(Mode::AskingSongName);
}

bool RecordingPart::confirmSongName(const SongNames& names) {
  // The header would write such a character as "?": the name is typed again.
  if (const QString refused = song::firstCharacterOutsideCodePage(names.songName); !refused.isEmpty()) {
    tell(tr("The song name cannot hold “%1”: song files keep their names in the GBK code page.").arg(refused));
    return false;
  }
  if (const QString refused = song::firstCharacterOutsideCodePage(names.performer); !refused.isEmpty()) {
    tell(tr("The artist’s name cannot hold “%1”: song files keep their names in the GBK code page.").arg(refused));
    return false;
  }
  keyboards_.setEnabled(true);
  // Outside the prompt the mode stays as it is.
  if (modes_.mode() == Mode::AskingSongName) modes_.setMode(Mode::Recording);
  // Stored before beginRecording(), which writes songNames_ into the file.
  setSongNames(names);
  if (recorder_->recording() && !recorder_->fileOpen()) beginRecording();
  return true;
}

void RecordingPart::cancelSongName() {
  if (modes_.mode() != Mode::AskingSongName) return;
  // The working file is replaced only after OK: nothing on disk to undo.
  recorder_->setRecording(false);
  // Each keyboard gets its own earlier state back, as one may have been disabled before the click.
  keyboards_.lower.setEnabled(beforePrompt_.lowerEnabled);
  keyboards_.upper.setEnabled(beforePrompt_.upperEnabled);
  modes_.setMode(modeAfterRecording());
}

void RecordingPart::beginRecording() {
  notesRecorded_ = 0;
  // The upper keyboard's settings go before the lower's. Both have the same type, so the compiler
  // would not notice a swap.
  const bool created = recorder_->begin(library_.workingFile(), songNames_.songName, songNames_.performer,
                                        settingsOf(keyboards_.upper), settingsOf(keyboards_.lower));
  // Not created: the old song is still there; created but the settings
  // block failed: what was written stays.
  if (!created && !recorder_->fileOpen())
    endRecordingOnFailure(tr("The recording could not start because the song file could not be "
                             "replaced (%1).")
                              .arg(recorder_->errorText()));
  else if (!created)
    recordingFailed();
}

void RecordingPart::stop() {
  // With the flag down, append() writes nothing more while the recording is being closed.
  recorder_->setRecording(false);
  modes_.setMode(modeAfterRecording());
  const song::Recorder::EndOutcome outcome = recorder_->end();
  // The error text is read after end(), so that it can tell of a failure there.
  if (outcome != song::Recorder::EndOutcome::Ended) tell(sentenceForEnd(outcome, recorder_->errorText()));
}

void RecordingPart::append(const song::RecordBytes& record) {
  if (!isOn()) return;
  if (!recorder_->appendRecord(record)) recordingFailed();
}

void RecordingPart::recordKeyboardSwitch(song::KeyboardId keyboard) { append(song::keyboardSwitchRecord(keyboard)); }

// Unlike append(), this does not ask isOn(), so the caller must do so. Only a note the recorder
// accepted is counted; a refused one ends the recording.
void RecordingPart::recordNote(std::int16_t key) {
  if (recorder_->recordNote(key))
    ++notesRecorded_;
  else
    recordingFailed();
}

void RecordingPart::recordingFailed() {
  // The song file cannot take more: the recording ends here and keeps what
  // reached the file.
  endRecordingOnFailure(tr("The recording stopped because the song file could not be written (%1); "
                           "everything recorded before that is kept.")
                            .arg(recorder_->errorText()));
}

void RecordingPart::endRecordingOnFailure(const QString& sentence) {
  // The sentence was built by the caller, so the recorder's error text is already in it before
  // abandon() runs.
  recorder_->abandon();
  recorder_->setRecording(false);
  modes_.setMode(modeAfterRecording());
  // Told last, when the flag and the mode have already left the recording.
  tell(sentence);
}

void RecordingPart::setSongNames(const SongNames& names) {
  songNames_ = names;
  // Any names set here count as chosen, even if they equal the defaults, and a change of language
  // leaves them alone.
  songNamesAreDefaults_ = false;
  view_->songNamesChanged();
}

void RecordingPart::languageChanged() {
  if (!songNamesAreDefaults_) return;
  // A fresh SongNames calls the default functions again, which now translate into the new
  // language.
  songNames_ = SongNames{};
  view_->songNamesChanged();
}

}  // namespace instrument
