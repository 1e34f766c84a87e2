// The sound settings panel: key and instrument lists, pitch and volume knobs,
// note-length box, key-names and auto-mute buttons. It always acts on the
// active keyboard and, while recording, writes each change as a setting record.
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "common/LeadingNumber.h"
#include "window/Form2.h"
#include "window/KnobWidget.h"
#include "window/PictureButton.h"
#include "window/Twips.h"

namespace {

// The travel is 960 twips, top to bottom. The formulas below make a higher knob a larger value:
// pitch 48 sits at 360 and pitch 0 at 1320.
constexpr double kKnobTopMin = 360;
constexpr double kKnobTopMax = 1320;
// Knobs are numbered from 1, so entry 0 is only a filler.
constexpr double kKnobLeft[3] = {0, 8190, 8690};

// An octave of 12 takes 240 twips: pitch 36 gives (4 - 3) * 240 + 360 = 600.
double pitchKnobTop(double pitch) { return (4 - pitch / 12) * 240 + 360; }
double volumeKnobTop(std::int16_t value) { return std::int16_t(128 - value) * 7.5 + 360; }

}  // namespace

void Form2::placeKnob(int index) {
  KnobWidget* knob = knob_[index];
  // Widget geometry is in whole pixels, so the unrounded top is handed over separately.
  knob->exactTopTwips = knobTop_[index];
  knob->setGeometry(twips::rect(kKnobLeft[index], knobTop_[index], 165, 285));
}

void Form2::SetPitch(std::int16_t value) {
  if (value != active_->Pitch()) active_->setPitch(value);
  // Pitch is read back from the keyboard, so knob and record show the value it holds.
  knobTop_[1] = pitchKnobTop(active_->Pitch());
  placeKnob(1);
  if (recordingFlag()) appendRecord(song::pitchRecord(active_->Pitch()));
}

void Form2::SetIntensity(std::int16_t value) {
  active_->setIntensity(value);
  knobTop_[2] = volumeKnobTop(value);
  placeKnob(2);
  if (recordingFlag()) appendRecord(song::intensityRecord(active_->Intensity()));
}

// Changes no setting itself: callers must have set the silencer, or switched active_, beforehand.
void Form2::ShowSilencerState() {
  com_[6]->paintFace(active_->Silencer() ? pictures::ButtonFace::Lit : pictures::ButtonFace::Normal);
  if (recordingFlag()) appendRecord(song::silencerRecord(active_->Silencer()));
}

bool Form2::setComDeviesIndex(int index) {
  if (index < -1 || index >= comDevies_->count()) return false;
  comDevies_->setCurrentIndex(index);
  // Qt signals no change when the index is already current; the direct call applies and records
  // the tone even then.
  ComDeviesClick();
  return true;
}

bool Form2::setComSoundsIndex(int index) {
  if (index < -1 || index >= comSounds_->count()) return false;
  comSounds_->setCurrentIndex(index);
  ComSoundsClick();
  return true;
}

void Form2::ComDeviesClick() {
  active_->setTone(comDevies_->currentIndex());
  if (recordingFlag()) appendRecord(song::toneRecord(active_->Tone()));
  moveFocusToCom0();
}

void Form2::ComSoundsClick() {
  active_->setInstrument(static_cast<std::int16_t>(comSounds_->currentIndex()));
  if (recordingFlag()) appendRecord(song::instrumentRecord(active_->Instrument()));
  moveFocusToCom0();
}

void Form2::Text3Change() {
  // A timer interval cannot be negative and Mlong is 16-bit: the length is
  // kept within 0..32767 ms.
  const double rounded = std::nearbyint(common::leadingNumber(text3_->text()));
  // Clamping must precede the cast, because converting a double outside the 16-bit range is
  // undefined. An entry of 40000 becomes 32767.
  const auto length = static_cast<std::int16_t>(std::clamp(rounded, 0.0, 32767.0));
  // The length goes to both keyboards, not just the active one, and no record is written.
  midi1_->setMlong(length);
  midi2_->setMlong(length);
  moveFocusToCom0();
}

void Form2::knobPress(int, double y) { knobGrabOffset_ = y; }

void Form2::knobRelease(int) { knobGrabOffset_ = 0; }

void Form2::knobMove(int index, double y) {
  ++knobMoveCounter_;
  // Only every fifth move gets past here; both knobs share the counter.
  if (knobMoveCounter_ < 5) return;
  knobMoveCounter_ = 0;
  // y is relative to the knob, so adding its top and subtracting the grab point gives the new top.
  const double t = std::clamp(std::nearbyint(knobTop_[index] + y - knobGrabOffset_), kKnobTopMin, kKnobTopMax);
  if (knobGrabOffset_ != 0) {
    knobTop_[index] = t;
    placeKnob(index);
  }
  const double top = knobTop_[index];
  // Pitch snaps to whole octaves: top 700 gives 4 - 1.42 = 2.58, rounded to 3, so SetPitch(36)
  // puts the knob at 600.
  if (index == 1)
    SetPitch(static_cast<std::int16_t>(12 * std::nearbyint(4 - (top - 360) / 240)));
  else
    SetIntensity(static_cast<std::int16_t>(std::nearbyint(128 - (top - 360) / 7.5)));
}

void Form2::Com5Click() { active_->setLogo(!active_->Logo()); }

void Form2::Com6Click() {
  // Mute comes before the flip, so it runs under the old silencer setting.
  active_->Mute();
  active_->setSilencer(!active_->Silencer());
  ShowSilencerState();
}
