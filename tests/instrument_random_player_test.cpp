// SPDX-License-Identifier: GPL-3.0-or-later
// The random player through the instrument's random-player timer on the
// manual clock: the interval and key drawn from given generator numbers,
// playKey on the active keyboard, and switching it off and on.
#include <gtest/gtest.h>

#include "support/SongBytes.h"
#include "support/InstrumentRig.h"

using instrument::Instrument;
using instrument::Button;

namespace {

using namespace testsupport;
using Sent = std::vector<std::string>;

// Builds a note-on in the form the rig reports messages: channel 0, note 72, velocity 127 gives
// "90 48 7F".
std::string noteOnText(int channel, int note, int velocity) {
  char text[16];
  std::snprintf(text, sizeof text, "9%X %02X %02X", channel, note, velocity);
  return text;
}

class RandomPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.show();
    rig.takeSent();
  }
  // Empties the rig's messages and keeps only the note-ons, so releases that fall into the same
  // time do not disturb a comparison.
  Sent advance(int ms) {
    rig.advance(ms);
    return noteOns(rig.takeSent());
  }
  InstrumentRig rig;
  Instrument& w = rig.instrument();
};

// The interval is r2 * 500 * a + 1 ms, with a chosen by r1: 0.048 * 500 * 1 + 1 = 25. The key
// shows for a tenth of it, halves rounded to even. r3 chooses the range, 14 to 58 for b = 0 and 29
// to 43 in the b = 1 and b = 5 cases, and r4 the place in it; 0.5 gives 36 in both. 0.99999994f is
// the largest float below 1.
TEST_F(RandomPlayerTest, EachTickDrawsTheNextIntervalTheKeyAndHowLongItShows) {
  struct Case {
    const char* name;
    std::vector<float> draws;  // r1 .. r4
    int interval;
    int key;
    int holdTicks;
  } cases[] = {
      {"a = 0", {0.1f, 0.7f, 0.5f, 0.5f}, 1, 36, 0},
      {"25 ms, 2.5 to the even 2", {0.4f, 0.048f, 0.5f, 0.5f}, 25, 36, 2},
      {"15 ms, 1.5 to 2", {0.4f, 0.028f, 0.5f, 0.5f}, 15, 36, 2},
      {"b = 0, lowest key", {0.4f, 0.048f, 0.05f, 0.0f}, 25, 14, 2},
      {"b = 0, highest key", {0.4f, 0.048f, 0.05f, 0.99999994f}, 25, 58, 2},
      {"b = 1, lowest of the middle", {0.4f, 0.048f, 0.2f, 0.0f}, 25, 29, 2},
      {"b = 5, highest of the middle", {0.4f, 0.048f, 0.99999994f, 0.99999994f}, 25, 43, 2},
      {"longest wait", {0.99f, 0.99999994f, 0.5f, 0.5f}, 1501, 36, 150},
  };
  for (const auto& c : cases) {
    InstrumentRig fresh;
    fresh.show();
    Instrument& f = fresh.instrument();
    fresh.takeSent();
    fresh.random.draws.assign(c.draws.begin(), c.draws.end());
    f.clickButton(Button::Random);
    EXPECT_TRUE(f.randomPlayer().isOn()) << c.name;
    fresh.advance(499);
    EXPECT_TRUE(noteOns(fresh.takeSent()).empty()) << c.name;
    fresh.advance(1);  // the first tick: 500 ms after switching on
    EXPECT_EQ(noteOns(fresh.takeSent()), Sent{noteOnText(0, 36 + c.key, 127)}) << c.name;
    // The generator is seeded again on each tick: once by now, twice after the next.
    EXPECT_EQ(fresh.random.reseeds, 1) << c.name;
    EXPECT_EQ(f.randomPlayer().interval(), c.interval) << c.name;
    EXPECT_TRUE(f.lowerKeyboard().isKeyDown(c.key)) << c.name;
    EXPECT_EQ(f.lowerKeyboard().keyReleaseCountdown(c.key), c.holdTicks) << c.name;

    // The next tick comes one drawn interval later.
    fresh.random.draws = {0.1f, 0.0f, 0.5f, 0.5f};
    // An interval of 1 ms leaves no time before the next tick in which to check for silence.
    if (c.interval > 1) {
      fresh.advance(c.interval - 1);
      EXPECT_TRUE(noteOns(fresh.takeSent()).empty()) << c.name;
    }
    fresh.advance(1);
    EXPECT_EQ(noteOns(fresh.takeSent()), Sent{noteOnText(0, 72, 127)}) << c.name;
    EXPECT_EQ(fresh.random.reseeds, 2) << c.name;
  }
}

TEST_F(RandomPlayerTest, PlaysOnTheActiveKeyboard) {
  rig.random.draws = {0.4f, 0.048f, 0.5f, 0.5f, 0.4f, 0.048f, 0.5f, 0.5f};  // 25 ms, key 36, twice
  w.clickButton(Button::Random);
  EXPECT_EQ(advance(500), Sent{"90 48 7F"});
  // The strike makes the upper keyboard active. The random player looks up the active keyboard
  // when it ticks, so its second note moves to channel 1.
  w.upperKeyboard().playKey(10, 1);  // the user strikes the upper keyboard
  EXPECT_EQ(noteOns(rig.takeSent()), Sent{"91 2E 7F"});
  EXPECT_EQ(advance(25), Sent{"91 48 7F"});
  EXPECT_TRUE(w.upperKeyboard().isKeyDown(36));
}

TEST_F(RandomPlayerTest, SwitchingOffSilencesNothingAndOnWaitsTheLastInterval) {
  rig.random.draws = {0.5f, 0.5f, 0.5f, 0.5f};  // a = 2: 0.5 * 500 * 2 + 1 = 501 ms
  w.clickButton(Button::Random);
  EXPECT_EQ(advance(500), Sent{"90 48 7F"});
  // The first tick has already set the timer to the interval it drew. Switching off keeps that
  // value, and switching on again waits 501 ms instead of the 500 ms of the first start.
  ASSERT_EQ(w.randomPlayer().interval(), 501);
  w.clickButton(Button::Random);
  EXPECT_FALSE(w.randomPlayer().isOn());
  EXPECT_TRUE(rig.takeSent().empty());  // no note-off
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(36));
  EXPECT_EQ(w.lowerKeyboard().noteReleaseCountdown(36), 10);
  EXPECT_TRUE(advance(5000).empty());

  w.clickButton(Button::Random);
  // One millisecond short of the kept interval, so still silent; the next millisecond brings the
  // note.
  EXPECT_TRUE(advance(500).empty());
  EXPECT_EQ(advance(1), Sent{"90 48 7F"});
}

TEST_F(RandomPlayerTest, FollowsTheKeyboardASongMakesActive) {
  // The song's only note lasts 300 ticks, 3 seconds, so the song is still playing, with the upper
  // keyboard active, when the random player first ticks after 500 ms.
  ASSERT_TRUE(
      writeFile(w.library().workingFile(), songFile(freePlayHeader(), {{"@TonD", "2"}, {"30", "300"}, {"@END", "0"}})));
  w.clickButton(Button::Play);
  EXPECT_EQ(advance(10), Sent{"91 42 7F"});
  rig.random.draws = {0.1f, 0.0f, 0.5f, 0.5f};  // 1 ms, key 36
  w.clickButton(Button::Random);
  EXPECT_EQ(advance(500), Sent{"91 48 7F"});
  w.clickButton(Button::Random);
}

}  // namespace
