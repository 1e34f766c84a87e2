// SPDX-License-Identifier: GPL-3.0-or-later
// The sound panel: key and instrument lists, octave and volume knobs,
// note-length box, key-names and auto-mute buttons. It always acts on the
// active keyboard and, while recording, writes each change as a setting record.
#include <algorithm>
#include <cmath>

#include "common/LeadingNumber.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentObserver.h"
#include "instrument/KnobScale.h"

namespace instrument {

void Instrument::placeKnob(Knob knob, double top) {
  knobTops_[indexOf(knob)] = top;
  observer_->panelChanged();
}

void Instrument::choiceMade() {
  observer_->panelChoiceMade();
}

void Instrument::applyBaseNote(std::int16_t baseNote) {
  if (baseNote != active_->baseNote()) active_->setBaseNote(baseNote);
  placeKnob(Knob::Octave, knobscale::octaveTop(active_->baseNote()));
  appendRecord(song::baseNoteRecord(active_->baseNote()));
}

void Instrument::applyVelocity(std::int16_t velocity) {
  active_->setVelocity(velocity);
  placeKnob(Knob::Volume, knobscale::volumeTop(velocity));
  appendRecord(song::velocityRecord(active_->velocity()));
}

void Instrument::showAutoMute() {
  autoMuteShown_ = active_->autoMute();
  showButtons();
  appendRecord(song::autoMuteRecord(active_->autoMute()));
}

bool Instrument::selectTranspose(int index) {
  if (index < -1 || index >= kTransposeCount) return false;
  transposeChoice_ = index;
  observer_->panelChanged();
  active_->setTranspose(transposeChoice_);
  appendRecord(song::transposeRecord(active_->transpose()));
  choiceMade();
  return true;
}

bool Instrument::selectInstrument(int index) {
  if (index < -1 || index >= kInstrumentCount) return false;
  instrumentChoice_ = index;
  observer_->panelChanged();
  active_->setInstrument(static_cast<std::int16_t>(instrumentChoice_));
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

void Instrument::knobPressed(Knob, double y) { knobGrabOffset_ = y; }

void Instrument::knobReleased(Knob) { knobGrabOffset_ = 0; }

void Instrument::knobMoved(Knob knob, double y) {
  ++knobMovesSkipped_;
  if (knobMovesSkipped_ < 5) return;
  knobMovesSkipped_ = 0;
  const double moved =
      std::clamp(std::nearbyint(knobTop(knob) + y - knobGrabOffset_), knobscale::kTopMin, knobscale::kTopMax);
  if (knobGrabOffset_ != 0) placeKnob(knob, moved);
  if (knob == Knob::Octave)
    applyBaseNote(knobscale::baseNoteAt(knobTop(knob)));
  else
    applyVelocity(knobscale::velocityAt(knobTop(knob)));
}

void Instrument::toggleKeyNames() { active_->setShowKeyNames(!active_->showKeyNames()); }

void Instrument::toggleAutoMute() {
  active_->allNotesOff();
  active_->setAutoMute(!active_->autoMute());
  showAutoMute();
}

}  // namespace instrument
