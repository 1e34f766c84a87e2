// The sound settings panel: knob arithmetic, the note-length box, the
// key-names and auto-mute buttons, and the panel following the active keyboard.
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "support/WindowRig.h"
#include "window/PictureButton.h"

namespace {

// Drags knob `index` so that its top would come to `target` (before the
// knob's own rounding and clamping), grabbing it 10 twips below its top.
void dragKnobTo(Form2& w, int index, double target) {
  const double grab = 10;
  w.knobPress(index, grab);
  for (int i = 0; i < 5; ++i) w.knobMove(index, target - w.knobTop(index) + grab);
  w.knobRelease(index);
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.show(); }
  WindowRig rig;
  Form2& w = rig.window();
};

TEST_F(PanelTest, PitchKnobRestsOnOctavesWithTiesToEven) {
  struct Case {
    double target;
    int pitch;
    double top;
  } cases[] = {{360, 48, 360},  {480, 48, 360},   {600, 36, 600},   {720, 24, 840}, {840, 24, 840},
               {960, 24, 840},  {1080, 12, 1080}, {1200, 0, 1320},  {1320, 0, 1320}, {100, 48, 360},
               {2000, 0, 1320}};
  for (const auto& c : cases) {
    dragKnobTo(w, 1, c.target);
    EXPECT_EQ(w.MIDi1().Pitch(), c.pitch) << c.target;
    EXPECT_DOUBLE_EQ(w.knobTop(1), c.top) << c.target;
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
    dragKnobTo(w, 2, c.target);
    EXPECT_EQ(w.MIDi1().Intensity(), c.intensity) << c.target;
    EXPECT_DOUBLE_EQ(w.knobTop(2), c.top) << c.target;
  }
}

TEST_F(PanelTest, SetPitchAndSetIntensityPlaceTheKnobsFromTheirValues) {
  w.SetPitch(30);
  EXPECT_DOUBLE_EQ(w.knobTop(1), 720);
  w.SetPitch(63);
  EXPECT_DOUBLE_EQ(w.knobTop(1), 60);  // above the travel
  w.SetIntensity(128);
  EXPECT_EQ(w.MIDi1().Intensity(), 127);
  EXPECT_DOUBLE_EQ(w.knobTop(2), 360);
  w.SetIntensity(100);
  EXPECT_DOUBLE_EQ(w.knobTop(2), 570);
}

TEST_F(PanelTest, OnlyEveryFifthMoveActsAndOffsetZeroDoesNotGrab) {
  w.knobPress(2, 10);
  for (int i = 0; i < 4; ++i) w.knobMove(2, 500);
  EXPECT_DOUBLE_EQ(w.knobTop(2), 360);
  w.knobMove(2, 500);
  EXPECT_DOUBLE_EQ(w.knobTop(2), 847.5);
  EXPECT_EQ(w.MIDi1().Intensity(), 63);
  w.knobRelease(2);

  w.knobPress(2, 0);  // the very top row: no grab
  for (int i = 0; i < 5; ++i) w.knobMove(2, 100);
  EXPECT_DOUBLE_EQ(w.knobTop(2), 847.5);
  EXPECT_EQ(w.MIDi1().Intensity(), 63);

  // Moving over the knob without a press re-applies its position's value.
  w.knobRelease(2);
  w.MIDi1().setIntensity(5);
  for (int i = 0; i < 5; ++i) w.knobMove(2, 40);
  EXPECT_EQ(w.MIDi1().Intensity(), 63);
  // SetPitch(63) puts the knob above its travel; a later move applies 60.
  w.SetPitch(63);
  for (int i = 0; i < 5; ++i) w.knobMove(1, 40);
  EXPECT_EQ(w.MIDi1().Pitch(), 60);
}

TEST_F(PanelTest, NoteLengthBoxReadsTheLeadingNumberForBothKeyboards) {
  struct Case {
    const char* text;
    int length;
  } cases[] = {{"12.5", 12}, {"13.5", 14}, {"80 ms", 80}, {"1 2", 12},       {"", 0},
               {"&H10", 16}, {"99999", 32767}, {"-40", 0}, {"1e300", 32767}, {"abc", 0}};
  for (const auto& c : cases) {
    w.Text3().setText(QString::fromUtf8(c.text));
    EXPECT_EQ(w.MIDi1().Mlong(), c.length) << c.text;
    EXPECT_EQ(w.MIDi2().Mlong(), c.length) << c.text;
  }
}

TEST_F(PanelTest, AutoMuteSilencesFirstThenSwitchesAndShowsTheLitFace) {
  rig.takeSent();
  w.ComClick(6);
  const auto sent = rig.takeSent();
  ASSERT_EQ(sent.size(), 65u);
  EXPECT_EQ(sent.front(), "80 24 00");  // key 0: note 36
  EXPECT_EQ(sent.back(), "80 64 00");   // key 64: note 100
  EXPECT_TRUE(w.MIDi1().Silencer());
  EXPECT_EQ(w.Com(6).face(), pictures::ButtonFace::Lit);
  w.ComClick(6);
  EXPECT_FALSE(w.MIDi1().Silencer());
  EXPECT_EQ(w.Com(6).face(), pictures::ButtonFace::Normal);
}

TEST_F(PanelTest, KeyNamesButtonActsOnTheActiveKeyboardOnly) {
  w.ComClick(5);
  EXPECT_FALSE(w.MIDi1().Logo());
  EXPECT_FALSE(w.MIDi2().Logo());
  w.MIDi2().Play(30, 1);  // the upper keyboard becomes active
  w.ComClick(5);
  EXPECT_TRUE(w.MIDi2().Logo());
  EXPECT_FALSE(w.MIDi1().Logo());
}

TEST_F(PanelTest, ListsGiveTheActiveKeyboardTheirEntry) {
  w.ComDevies().setCurrentIndex(5);
  w.ComDeviesClick();  // as a choice by the user
  EXPECT_EQ(w.MIDi1().Tone(), 5);
  rig.takeSent();
  EXPECT_TRUE(w.setComSoundsIndex(40));
  EXPECT_EQ(w.MIDi1().Instrument(), 40);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B0 00 00", "C0 28 00"}));
  EXPECT_FALSE(w.setComSoundsIndex(128));
  EXPECT_FALSE(w.setComDeviesIndex(12));
  EXPECT_EQ(w.MIDi1().Instrument(), 40);
}

// Which panel steps a switch to the upper keyboard runs when the two
// keyboards differ in one setting.
TEST_F(PanelTest, SwitchingKeyboardsUpdatesOnlyWhatDiffers) {
  // Make both keyboards equal first (the upper one has instrument 12).
  w.MIDi2().setInstrument(0);
  struct Case {
    const char* name;
    std::function<void(MIDi&)> change;
    std::function<void(Form2&)> check;
  } cases[] = {
      {"nothing differs", [](MIDi&) {},
       [](Form2& f) {
         EXPECT_EQ(f.ComSounds().currentIndex(), 0);
         EXPECT_DOUBLE_EQ(f.knobTop(1), 600);
         EXPECT_DOUBLE_EQ(f.knobTop(2), 360);
       }},
      {"instrument", [](MIDi& k) { k.setInstrument(7); },
       [](Form2& f) { EXPECT_EQ(f.ComSounds().currentIndex(), 7); }},
      {"intensity", [](MIDi& k) { k.setIntensity(100); },
       [](Form2& f) { EXPECT_DOUBLE_EQ(f.knobTop(2), 570); }},
      {"pitch", [](MIDi& k) { k.setPitch(24); }, [](Form2& f) { EXPECT_DOUBLE_EQ(f.knobTop(1), 840); }},
      {"silencer", [](MIDi& k) { k.setSilencer(true); },
       [](Form2& f) { EXPECT_EQ(f.Com(6).face(), pictures::ButtonFace::Lit); }},
      {"tone", [](MIDi& k) { k.setTone(3); }, [](Form2& f) { EXPECT_EQ(f.ComDevies().currentIndex(), 3); }},
  };
  for (const auto& c : cases) {
    WindowRig fresh;
    fresh.show();
    Form2& f = fresh.window();
    f.MIDi2().setInstrument(0);
    c.change(f.MIDi2());
    fresh.takeSent();
    f.MIDi2().Play(30, 1);
    EXPECT_EQ(&f.activeKeyboard(), &f.MIDi2()) << c.name;
    c.check(f);
    // The strike itself: a program change only when the instruments differ.
    const auto sent = fresh.takeSent();
    const bool programChange = std::find(sent.begin(), sent.end(), "C1 07 00") != sent.end();
    EXPECT_EQ(programChange, std::string(c.name) == "instrument") << c.name;
  }
}

TEST_F(PanelTest, MuteZonesSilenceTheirOwnKeyboard) {
  rig.takeSent();
  w.Image1MouseMove();
  auto sent = rig.takeSent();
  ASSERT_EQ(sent.size(), 65u);
  EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](const std::string& m) { return m[0] == '8' && m[1] == '0'; }));
  w.LABEL1MouseMove();
  sent = rig.takeSent();
  ASSERT_EQ(sent.size(), 65u);
  EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](const std::string& m) { return m.substr(0, 2) == "81"; }));
  EXPECT_EQ(&w.activeKeyboard(), &w.MIDi1());
}

}  // namespace
