// SPDX-License-Identifier: GPL-3.0-or-later
// Playing the working file, stopping, the lock that keeps the player's
// setting records from the panel, what the player does to the instrument,
// and the random player.
#include "instrument/Instrument.h"
#include "platform/Timer.h"
#include "song/TimeSeededUniformSource.h"

namespace instrument {

void Instrument::playSong() {
  // A working file that can be neither opened nor created leaves everything as it was.
  if (!player_->start(workingFile())) return;
  setKeyboardsEnabled(false);
  if (mode_ == Mode::Idle) setMode(Mode::Playing);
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

void Instrument::toggleRandomPlayer() { randomPlayerTimer_->setEnabled(!randomPlayerTimer_->isEnabled()); }

bool Instrument::isRandomPlayerOn() const { return randomPlayerTimer_->isEnabled(); }

int Instrument::randomInterval() const { return randomPlayerTimer_->interval(); }

void Instrument::randomPlayerTick() {
  const float now = services_.timeOfDay ? services_.timeOfDay() : song::secondsSinceMidnight();
  const song::RandomStep step = song::drawRandomStep(*services_.random, now);
  randomPlayerTimer_->setInterval(step.intervalMs);
  // The key stays lit for the interval as the timer took it.
  active_->playKey(step.keyIndex, song::holdTicksForInterval(randomPlayerTimer_->interval()));
}

}  // namespace instrument
