// SPDX-License-Identifier: GPL-3.0-or-later
// The sound panel: key and instrument lists, octave and volume knobs,
// note-length box, key-names and auto-mute buttons. It always acts on the
// active keyboard and, while recording, writes each change as a setting record.
#include <algorithm>
#include <cmath>

#include "common/LeadingNumber.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentObserver.h"

namespace instrument {

void Instrument::showKnobValue(Knob knob, std::int16_t value) {
  (knob == Knob::Octave ? panel_.baseNote : panel_.velocity) = value;
  observer_->panelChanged();
}

void Instrument::showAutoMuteAs(bool on) {
  panel_.autoMute = on;
  showButtons();
}

void Instrument::choiceMade() {
  observer_->panelChoiceMade();
}

void Instrument::applyBaseNote(std::int16_t baseNote) {
  if (baseNote != active_->baseNote()) active_->setBaseNote(baseNote);
  showKnobValue(Knob::Octave, active_->baseNote());
  appendRecord(song::baseNoteRecord(active_->baseNote()));
}

void Instrument::applyVelocity(std::int16_t velocity) {
  active_->setVelocity(velocity);
  showKnobValue(Knob::Volume, velocity);
  appendRecord(song::velocityRecord(active_->velocity()));
}

void Instrument::showAutoMute() {
  showAutoMuteAs(active_->autoMute());
  appendRecord(song::autoMuteRecord(active_->autoMute()));
}

bool Instrument::selectTranspose(int index) {
  if (index < -1 || index >= kTransposeCount) return false;
  panel_.transposeChoice = index;
  observer_->panelChanged();
  active_->setTranspose(index);
  appendRecord(song::transposeRecord(active_->transpose()));
  choiceMade();
  return true;
}

bool Instrument::selectInstrument(int index) {
  if (index < -1 || index >= kInstrumentCount) return false;
  panel_.instrumentChoice = index;
  observer_->panelChanged();
  active_->setInstrument(static_cast<std::int16_t>(index));
  appendRecord(song::instrumentRecord(active_->instrument()));
  choiceMade();
  return true;
}

void Instrument::noteLengthEdited(const QString& text) {
  // A timer interval cannot be negative and the release step is 16-bit: the
  // length is kept within 0..32767 ms.
  const double rounded = std::nearbyint(common::leadingNumber(text));
  const auto length = static_cast<std::int16_t>(std::clamp(rounded, 0.0, 32767.0));
  lower_->setReleaseStepMs(length);
  upper_->setReleaseStepMs(length);
  choiceMade();
}

void Instrument::toggleKeyNames() { active_->setShowKeyNames(!active_->showKeyNames()); }

void Instrument::toggleAutoMute() {
  active_->allNotesOff();
  active_->setAutoMute(!active_->autoMute());
  showAutoMute();
}

}  // namespace instrument
