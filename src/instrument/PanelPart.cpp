// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/PanelPart.h"

#include <algorithm>
#include <cmath>

#include "common/LeadingNumber.h"
#include "instrument/InstrumentObserver.h"
#include "instrument/ModeKeeper.h"

namespace instrument {

// A choice of the player passes through the active keyboard, the panel's own values and the view,
// and leaves as a setting record through changed(). Settings read from a song come in by
// applySongSetting(), which hands the two lists to the select methods, and so to changed(), but
// sets velocity, base note and auto-mute without telling the handler. A keyboard switch arrives in
// follow(), which reuses the player's paths.
PanelPart::PanelPart(Keyboards keyboards, InstrumentObserver* const& view, ModeKeeper& modes)
    : keyboards_(keyboards), view_(view), modes_(modes) {}

void PanelPart::changed(const song::RecordBytes& record) {
  // Calling an empty std::function throws, so nothing is told until a handler is set.
  if (settingChanged_) settingChanged_(record);
}

void PanelPart::showKnobValue(Knob knob, std::int16_t value) {
  (knob == Knob::Octave ? state_.baseNote : state_.velocity) = value;
  view_->panelChanged();
}

void PanelPart::showAutoMuteAs(bool on) {
  state_.autoMute = on;
  modes_.showButtons();
}

void PanelPart::startOnFirstEntries() {
  selectTranspose(0);
  selectInstrument(0);
}

void PanelPart::applyBaseNote(std::int16_t baseNote) {
  keyboard::PianoKeyboard& active = *keyboards_.active;
  if (baseNote != active.baseNote()) active.setBaseNote(baseNote);
  // Read back from the keyboard, so knob and record both carry the base note it really has.
  showKnobValue(Knob::Octave, active.baseNote());
  changed(song::baseNoteRecord(active.baseNote()));
}

void PanelPart::applyVelocity(std::int16_t velocity) {
  keyboards_.active->setVelocity(velocity);
  // The knob shows the value asked for, while the record below takes the one the keyboard kept; at
  // 128 the two differ.
  showKnobValue(Knob::Volume, velocity);
  changed(song::velocityRecord(keyboards_.active->velocity()));
}

void PanelPart::showAutoMute() {
  showAutoMuteAs(keyboards_.active->autoMute());
  changed(song::autoMuteRecord(keyboards_.active->autoMute()));
}

bool PanelPart::selectTranspose(int index) {
  // -1 is accepted and means no entry, so -1 to 11 pass; 12 returns false before the panel,
  // keyboard or record is touched.
  if (index < -1 || index >= kTransposeCount) return false;
  state_.transposeChoice = index;
  view_->panelChanged();
  keyboards_.active->setTranspose(index);
  changed(song::transposeRecord(keyboards_.active->transpose()));
  view_->panelChoiceMade();
  return true;
}

bool PanelPart::selectInstrument(int index) {
  if (index < -1 || index >= kInstrumentCount) return false;
  state_.instrumentChoice = index;
  view_->panelChanged();
  keyboards_.active->setInstrument(static_cast<std::int16_t>(index));
  changed(song::instrumentRecord(keyboards_.active->instrument()));
  view_->panelChoiceMade();
  return true;
}

void PanelPart::noteLengthEdited(const QString& text) {
  // A timer interval cannot be negative and the release step is 16-bit: the
  // length is kept within 0..32767 ms.
  const double rounded = std::nearbyint(common::leadingNumber(text));
  // Clamped while still a double, because converting an out-of-range double to int16_t is
  // undefined: 40000 becomes 32767 and -5 becomes 0.
  const auto length = static_cast<std::int16_t>(std::clamp(rounded, 0.0, 32767.0));
  keyboards_.lower.setReleaseStepMs(length);
  keyboards_.upper.setReleaseStepMs(length);
  view_->panelChoiceMade();
}

void PanelPart::toggleKeyNames() { keyboards_.active->setShowKeyNames(!keyboards_.active->showKeyNames()); }

void PanelPart::toggleAutoMute() {
  // Ends the notes while the old auto-mute setting still holds, before it flips.
  keyboards_.active->allNotesOff();
  keyboards_.active->setAutoMute(!keyboards_.active->autoMute());
  showAutoMute();
}

void PanelPart::follow(const keyboard::PianoKeyboard& before, const keyboard::PianoKeyboard& now) {
  // The calls below act on keyboards_.active, so it must already be `now`. Each setting that
  // differs is also told to the handler as a record.
  if (before.instrument() != now.instrument()) selectInstrument(now.instrument());
  if (before.velocity() != now.velocity()) applyVelocity(now.velocity());
  if (before.baseNote() != now.baseNote()) applyBaseNote(now.baseNote());
  if (before.autoMute() != now.autoMute()) showAutoMute();
  if (before.transpose() != now.transpose()) selectTranspose(now.transpose());
}

bool PanelPart::applySongSetting(const song::SongRecord& record) {
  keyboard::PianoKeyboard& active = *keyboards_.active;
  const std::int16_t value = record.number;
  switch (record.kind) {
    case song::RecordKind::Transpose:
      active.setTranspose(value);
      return selectTranspose(value);
    case song::RecordKind::Velocity:
      active.setVelocity(value);
      showKnobValue(Knob::Volume, value);
      return true;
    case song::RecordKind::Instrument:
      active.setInstrument(value);
      return selectInstrument(value);
    case song::RecordKind::BaseNote:
      active.setBaseNote(value);
      showKnobValue(Knob::Octave, active.baseNote());
      return true;
    case song::RecordKind::AutoMute:
      active.setAutoMute(record.valueIsTrue);
      showAutoMuteAs(active.autoMute());
      return true;
    default:
      // Other kinds change nothing here and still return true, as false is kept for a list value
      // without an entry.
      return true;
  }
}

}  // namespace instrument
