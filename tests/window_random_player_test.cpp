// The random player through the window's Timer4 on the manual clock: the
// interval and key drawn from given generator numbers, Play on the active
// keyboard, and switching it off and on.
#include <gtest/gtest.h>

#include "support/SongBytes.h"
#include "support/WindowRig.h"

namespace {

using namespace testsupport;
using Sent = std::vector<std::string>;

// Builds the text form in which the rig reports a note-on: channel 0, note 72, velocity 127 gives
// "90 48 7F".
std::string noteOnText(int channel, int note, int velocity) {
  char text[16];
  std::snprintf(text, sizeof text, "9%X %02X %02X", channel, note, velocity);
  return text;
}

class RandomPlayerTest : public ::testing::Test {
 protected:
  // Showing the window may send messages of its own; taking them here lets each test start with an
  // empty list.
  void SetUp() override {
    rig.show();
    rig.takeSent();
  }
  // Returns only the note-ons, but takes every message sent so far. A test that cares about
  // note-offs has to call rig.takeSent() itself.
  Sent advance(int ms) {
    rig.advance(ms);
    return noteOns(rig.takeSent());
  }
  // Must stay declared before w, whose initializer already uses it.
  WindowRig rig;
  Form2& w = rig.window();
};

// Each tick uses four draws: r1 picks a, r2 the interval, r3 picks b and r4 the key. With a = 1,
// r2 = 0.048 gives 0.048 * 500 * 1 + 1 = 25 ms. The countdown is a tenth of that, with ties
// rounded to even.
TEST_F(RandomPlayerTest, EachTickDrawsTheNextIntervalTheKeyAndHowLongItShows) {
  struct Case {
    const char* name;
    std::vector<float> draws;  // r1 .. r4
    int interval;
    int key;
    int nTime;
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
  // Every case needs an unused window, because the 500 ms first wait and the reseed count hold
  // only for a player never switched on before.
  for (const auto& c : cases) {
    WindowRig fresh;
    fresh.show();
    Form2& f = fresh.window();
    fresh.takeSent();
    fresh.random.draws.assign(c.draws.begin(), c.draws.end());
    f.ComClick(9);
    EXPECT_TRUE(f.randomPlayerOn()) << c.name;
    fresh.advance(499);
    EXPECT_TRUE(noteOns(fresh.takeSent()).empty()) << c.name;
    fresh.advance(1);  // the first tick: 500 ms after switching on
    EXPECT_EQ(noteOns(fresh.takeSent()), Sent{noteOnText(0, 36 + c.key, 127)}) << c.name;
    EXPECT_EQ(fresh.random.reseeds, 1) << c.name;
    EXPECT_EQ(f.randomInterval(), c.interval) << c.name;
    EXPECT_TRUE(f.MIDi1().KeyPressed(c.key)) << c.name;
    EXPECT_EQ(f.MIDi1().PlayCountdown(c.key), c.nTime) << c.name;

    // The next tick comes one drawn interval later.
    fresh.random.draws = {0.1f, 0.0f, 0.5f, 0.5f};
    // With a 1 ms interval there is no earlier moment at which to check for silence.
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
  w.ComClick(9);
  EXPECT_EQ(advance(500), Sent{"90 48 7F"});
  // Striking a key makes its keyboard active, so the next tick sounds on channel 1 instead of 0.
  // Key 10 is note 46, hex 2E.
  w.MIDi2().Play(10, 1);  // the user strikes the upper keyboard
  EXPECT_EQ(noteOns(rig.takeSent()), Sent{"91 2E 7F"});
  EXPECT_EQ(advance(25), Sent{"91 48 7F"});
  EXPECT_TRUE(w.MIDi2().KeyPressed(36));
}

// Switching off stops further notes but leaves the sounding key pressed. The drawn interval
// survives too, so the second start waits 501 ms rather than the initial 500.
TEST_F(RandomPlayerTest, SwitchingOffSilencesNothingAndOnWaitsTheLastInterval) {
  rig.random.draws = {0.5f, 0.5f, 0.5f, 0.5f};  // a = 2: 0.5 * 500 * 2 + 1 = 501 ms
  w.ComClick(9);
  EXPECT_EQ(advance(500), Sent{"90 48 7F"});
  ASSERT_EQ(w.randomInterval(), 501);
  w.ComClick(9);
  EXPECT_FALSE(w.randomPlayerOn());
  EXPECT_TRUE(rig.takeSent().empty());  // no note-off
  EXPECT_TRUE(w.MIDi1().KeyPressed(36));
  EXPECT_EQ(w.MIDi1().ReleaseCountdown(36), 10);
  EXPECT_TRUE(advance(5000).empty());

  w.ComClick(9);
  EXPECT_TRUE(advance(500).empty());
  EXPECT_EQ(advance(1), Sent{"90 48 7F"});
}

TEST_F(RandomPlayerTest, FollowsTheKeyboardASongMakesActive) {
  // The song names the second keyboard before its one note, key 30 (note 66, hex 42). It has to be
  // on disk before button 2 plays it.
  ASSERT_TRUE(writeFile(w.workingFile(), songFile(freePlayHeader(), {{"@TonD", "2"}, {"30", "300"}, {"@END", "0"}})));
  w.ComClick(2);
  EXPECT_EQ(advance(10), Sent{"91 42 7F"});
  rig.random.draws = {0.1f, 0.0f, 0.5f, 0.5f};  // 1 ms, key 36
  w.ComClick(9);
  EXPECT_EQ(advance(500), Sent{"91 48 7F"});
  w.ComClick(9);
}

}  // namespace
