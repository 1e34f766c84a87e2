// SPDX-License-Identifier: GPL-3.0-or-later
// Playing the working file, stopping, the lock that keeps the player's
// setting records from the panel, and what the player does to the instrument.
#include "instrument/Instrument.h"
#include "platform/Timer.h"

namespace instrument {

// A working file that can be neither opened nor created leaves everything as it was.
void Instrument::playSong() { startPlayback(workingFile(), /*createIfMissing=*/true); }

bool Instrument::playSongFile(const QString& path) { return startPlayback(path, /*createIfMissing=*/false); }

bool Instrument::startPlayback(const QString& path, bool createIfMissing) {
  if (!player_->start(path, createIfMissing)) return false;
  setKeyboardsEnabled(false);
  if (mode_ == Mode::Idle) setMode(Mode::Playing);
  return true;
}

void Instrument::stop() {
  if (recorder_->recording()) {
    stopRecording();
    return;
  }
  player_->stop();
  playbackEnded();
}

void Instrument::playbackEnded() {
  if (mode_ == Mode::Playing) setMode(Mode::Idle);
  setKeyboardsEnabled(true);
}

void Instrument::toggleLock() {
  player_->setLocked(!player_->locked());
  showButtons();
}

void Instrument::switchKeyboard(std::int16_t keyboard) {
  if (keyboard == std::int16_t(song::KeyboardId::Lower)) active_ = lower_.get();
  if (keyboard == std::int16_t(song::KeyboardId::Upper)) active_ = upper_.get();
}

bool Instrument::applySetting(const song::SongRecord& record) {
  const std::int16_t value = record.number;
  switch (record.kind) {
    case song::RecordKind::Transpose:
      active_->setTranspose(value);
      return selectTranspose(value);
    case song::RecordKind::Velocity:
      active_->setVelocity(value);
      showKnobValue(Knob::Volume, value);
      return true;
    case song::RecordKind::Instrument:
      active_->setInstrument(value);
      return selectInstrument(value);
    case song::RecordKind::BaseNote:
      active_->setBaseNote(value);
      showKnobValue(Knob::Octave, active_->baseNote());
      return true;
    case song::RecordKind::AutoMute:
      active_->setAutoMute(record.valueIsTrue);
      showAutoMuteAs(active_->autoMute());
      return true;
    default:
      return true;
  }
}

void Instrument::playNote(std::int16_t key, std::int16_t holdTicks) { active_->playKey(key, holdTicks); }

}  // namespace instrument
