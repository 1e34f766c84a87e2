// SPDX-License-Identifier: GPL-3.0-or-later
// The sound settings panel: knob arithmetic, the note-length box, the
// key-names and auto-mute buttons, and the panel following the active keyboard.
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "support/InstrumentRig.h"
#include "window/PictureButton.h"

using keyboard::PianoKeyboard;
using instrument::Instrument;
using instrument::Button;
using instrument::Knob;

namespace {

// Drags knob `index` so that its top would come to `target` (before the
// knob's own rounding and clamping), grabbing it 10 twips below its top.
void dragKnobTo(window::KnobDrags& knobs, Knob index, double target) {
  const double grab = 10;
  knobs.pressed(index, grab);
  for (int i = 0; i < 5; ++i) knobs.moved(index, target - knobs.top(index) + grab);
  knobs.released(index);
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.show(); }
  InstrumentRig rig;
  Instrument& w = rig.instrument();
  window::KnobDrags& knobs = rig.knobs();
};

TEST_F(PanelTest, OctaveKnobRestsOnOctavesWithTiesToEven) {
  struct Case {
    double target;
    int pitch;
    double top;
  } cases[] = {{360, 48, 360},  {480, 48, 360},   {600, 36, 600},   {720, 24, 840}, {840, 24, 840},
               {960, 24, 840},  {1080, 12, 1080}, {1200, 0, 1320},  {1320, 0, 1320}, {100, 48, 360},
               {2000, 0, 1320}};
  for (const auto& c : cases) {
    dragKnobTo(knobs, Knob::Octave, c.target);
    EXPECT_EQ(w.lowerKeyboard().baseNote(), c.pitch) << c.target;
    EXPECT_DOUBLE_EQ(knobs.top(Knob::Octave), c.top) << c.target;
  }
}

TEST_F(PanelTest, VolumeKnobFollowsInStepsAndClampsAtItsEnds) {
  struct Case {
    double target;
    int intensity;
    double top;
  } cases[] = {{360, 127, 360}, {1320, 0, 1320}, {2000, 0, 1320}, {0, 127, 360},
               // the knob snaps to the 7.5-twip step of its value
               {367, 127, 367.5}, {375, 126, 375}, {850, 63, 847.5}};
  for (const auto& c : cases) {
    dragKnobTo(knobs, Knob::Volume, c.target);
    EXPECT_EQ(w.lowerKeyboard().velocity(), c.intensity) << c.target;
    EXPECT_DOUBLE_EQ(knobs.top(Knob::Volume), c.top) << c.target;
  }
}

TEST_F(PanelTest, ApplyBaseNoteAndApplyVelocityPlaceTheKnobsFromTheirValues) {
  w.panel().applyBaseNote(30);
  EXPECT_DOUBLE_EQ(knobs.top(Knob::Octave), 720);
  w.panel().applyBaseNote(63);
  EXPECT_DOUBLE_EQ(knobs.top(Knob::Octave), 60);  // above the travel
  w.panel().applyVelocity(128);
  EXPECT_EQ(w.lowerKeyboard().velocity(), 127);
  EXPECT_DOUBLE_EQ(knobs.top(Knob::Volume), 360);
  w.panel().applyVelocity(100);
  EXPECT_DOUBLE_EQ(knobs.top(Knob::Volume), 570);
}

TEST_F(PanelTest, OnlyEveryFifthMoveActsAndOffsetZeroDoesNotGrab) {
  knobs.pressed(Knob::Volume, 10);
  for (int i = 0; i < 4; ++i) knobs.moved(Knob::Volume, 500);
  EXPECT_DOUBLE_EQ(knobs.top(Knob::Volume), 360);
  knobs.moved(Knob::Volume, 500);
  EXPECT_DOUBLE_EQ(knobs.top(Knob::Volume), 847.5);
  EXPECT_EQ(w.lowerKeyboard().velocity(), 63);
  knobs.released(Knob::Volume);

  knobs.pressed(Knob::Volume, 0);  // the very top row: no grab
  for (int i = 0; i < 5; ++i) knobs.moved(Knob::Volume, 100);
  EXPECT_DOUBLE_EQ(knobs.top(Knob::Volume), 847.5);
  EXPECT_EQ(w.lowerKeyboard().velocity(), 63);

  // Moving over the knob without a press re-applies its position's value.
  knobs.released(Knob::Volume);
  w.lowerKeyboard().setVelocity(5);
  for (int i = 0; i < 5; ++i) knobs.moved(Knob::Volume, 40);
  EXPECT_EQ(w.lowerKeyboard().velocity(), 63);
  // applyBaseNote(63) puts the knob above its travel; a later move applies 60.
  w.panel().applyBaseNote(63);
  for (int i = 0; i < 5; ++i) knobs.moved(Knob::Octave, 40);
  EXPECT_EQ(w.lowerKeyboard().baseNote(), 60);
}

TEST_F(PanelTest, NoteLengthBoxReadsTheLeadingNumberForBothKeyboards) {
  struct Case {
    const char* text;
    int length;
  } cases[] = {{"12.5", 12}, {"13.5", 14}, {"80 ms", 80}, {"1 2", 12},       {"", 0},
               {"&H10", 16}, {"99999", 32767}, {"-40", 0}, {"1e300", 32767}, {"abc", 0}};
  for (const auto& c : cases) {
    w.panel().noteLengthEdited(QString::fromUtf8(c.text));
    EXPECT_EQ(w.lowerKeyboard().releaseStepMs(), c.length) << c.text;
    EXPECT_EQ(w.upperKeyboard().releaseStepMs(), c.length) << c.text;
  }
}

TEST_F(PanelTest, AutoMuteSilencesFirstThenSwitchesAndShowsTheLitFace) {
  rig.takeSent();
  w.clickButton(Button::AutoMute);
  const auto sent = rig.takeSent();
  ASSERT_EQ(sent.size(), 65u);
  EXPECT_EQ(sent.front(), "80 24 00");  // key 0: note 36
  EXPECT_EQ(sent.back(), "80 64 00");   // key 64: note 100
  EXPECT_TRUE(w.lowerKeyboard().autoMute());
  EXPECT_TRUE(w.buttonState(Button::AutoMute).lit);
  w.clickButton(Button::AutoMute);
  EXPECT_FALSE(w.lowerKeyboard().autoMute());
  EXPECT_FALSE(w.buttonState(Button::AutoMute).lit);
}

TEST_F(PanelTest, KeyNamesButtonActsOnTheActiveKeyboardOnly) {
  w.clickButton(Button::KeyNames);
  EXPECT_FALSE(w.lowerKeyboard().showKeyNames());
  EXPECT_FALSE(w.upperKeyboard().showKeyNames());
  w.upperKeyboard().playKey(30, 1);  // the upper keyboard becomes active
  w.clickButton(Button::KeyNames);
  EXPECT_TRUE(w.upperKeyboard().showKeyNames());
  EXPECT_FALSE(w.lowerKeyboard().showKeyNames());
}

TEST_F(PanelTest, ListsGiveTheActiveKeyboardTheirEntry) {
  w.panel().selectTranspose(5);  // as a choice by the user
  EXPECT_EQ(w.lowerKeyboard().transpose(), 5);
  rig.takeSent();
  EXPECT_TRUE(w.panel().selectInstrument(40));
  EXPECT_EQ(w.lowerKeyboard().instrument(), 40);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B0 00 00", "C0 28 00"}));
  EXPECT_FALSE(w.panel().selectInstrument(128));
  EXPECT_FALSE(w.panel().selectTranspose(12));
  EXPECT_EQ(w.lowerKeyboard().instrument(), 40);
}

// Which panel steps a switch to the upper keyboard runs when the two
// keyboards differ in one setting.
TEST_F(PanelTest, SwitchingKeyboardsUpdatesOnlyWhatDiffers) {
  // Make both keyboards equal first (the upper one has instrument 12).
  w.upperKeyboard().setInstrument(0);
  struct Case {
    const char* name;
    std::function<void(PianoKeyboard&)> change;
    std::function<void(Instrument&)> check;
  } cases[] = {
      {"nothing differs", [](PianoKeyboard&) {},
       [](Instrument& f) {
         EXPECT_EQ(f.panel().state().instrumentChoice, 0);
         EXPECT_EQ(f.panel().state().baseNote, 36);
         EXPECT_EQ(f.panel().state().velocity, 128);  // the volume knob still at its top
       }},
      {"instrument", [](PianoKeyboard& k) { k.setInstrument(7); },
       [](Instrument& f) { EXPECT_EQ(f.panel().state().instrumentChoice, 7); }},
      {"intensity", [](PianoKeyboard& k) { k.setVelocity(100); },
       [](Instrument& f) { EXPECT_EQ(f.panel().state().velocity, 100); }},
      {"pitch", [](PianoKeyboard& k) { k.setBaseNote(24); },
       [](Instrument& f) { EXPECT_EQ(f.panel().state().baseNote, 24); }},
      {"silencer", [](PianoKeyboard& k) { k.setAutoMute(true); },
       [](Instrument& f) { EXPECT_TRUE(f.buttonState(Button::AutoMute).lit); }},
      {"tone", [](PianoKeyboard& k) { k.setTranspose(3); },
       [](Instrument& f) { EXPECT_EQ(f.panel().state().transposeChoice, 3); }},
  };
  for (const auto& c : cases) {
    InstrumentRig fresh;
    fresh.show();
    Instrument& f = fresh.instrument();
    f.upperKeyboard().setInstrument(0);
    c.change(f.upperKeyboard());
    fresh.takeSent();
    f.upperKeyboard().playKey(30, 1);
    EXPECT_EQ(&f.activeKeyboard(), &f.upperKeyboard()) << c.name;
    c.check(f);
    // The strike itself: a program change only when the instruments differ.
    const auto sent = fresh.takeSent();
    const bool programChange = std::find(sent.begin(), sent.end(), "C1 07 00") != sent.end();
    EXPECT_EQ(programChange, std::string(c.name) == "instrument") << c.name;
  }
}

}  // namespace
