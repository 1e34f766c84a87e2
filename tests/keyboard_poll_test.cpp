// The 5 ms poll of the computer keyboard: only changes are handed on, each
// once; a stopped poll catches up when it runs again; the mouse button is
// sampled on every tick.
#include <gtest/gtest.h>

#include "support/KeyboardRig.h"

using keyboard::MIDi;

namespace {

// Checks what a keyboard makes of the fake computer keys and mouse button at its 5 ms tick.
// Pressing a fake key only changes its state; tick() moves the clock so that the poll runs, finds
// what differs from the last look and hands that on. Strikes arrive through KeyPlayed in struck,
// which keeps growing through a test, while takeSent() empties the list of MIDI messages it
// returns.
class Poll : public ::testing::Test {
 protected:
  MIDi& started(const char* name = "MIDi1", int block = 3) {
    platform::PropertyBag stored;
    // Block 1 takes the main keys and block 2 the keypad, as the two-keyboard test below relies
    // on.
    stored.writeProperty("KeyBoardBlock", block, 3);
    MIDi& k = rig.loaded(stored, name);
    k.KeyPlayed = [this, &k](std::int16_t& note) { struck.push_back(k.Name().toStdString() + ":" + std::to_string(note)); };
    k.StartMIDi();
    // Drops whatever loading and starting sent, so tests see only messages caused by their own
    // keys.
    rig.takeSent();
    return k;
  }
  void tick() { rig.clock.advance(5); }
  KeyboardRig rig;
  std::vector<std::string> struck;
};

TEST_F(Poll, AHeldKeyIsStruckOnceAndReleasedWithItsKey) {
  MIDi& k = started();
  rig.keys.press(30);  // A
  tick();
  EXPECT_EQ(struck, std::vector<std::string>{"MIDi1:24"});
  // Key 24 sounds as note 60, hex 3C, which puts key 0 at note 36; 7F is velocity 127.
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"90 3C 7F"});
  for (int i = 0; i < 20; ++i) tick();
  EXPECT_EQ(struck.size(), 1u);
  EXPECT_TRUE(k.KeyPressed(24));
  rig.keys.release(30);
  tick();
  EXPECT_FALSE(k.KeyPressed(24));
  // Letting the key up sends nothing in that tick, so a note-off must not be expected here.
  EXPECT_TRUE(rig.takeSent().empty());
}

TEST_F(Poll, AKeyAlreadyHeldIsStruckAtTheFirstTick) {
  rig.keys.press(16);  // Q, held before the keyboard starts
  MIDi& k = started();
  EXPECT_TRUE(struck.empty());
  tick();
  EXPECT_EQ(struck, std::vector<std::string>{"MIDi1:36"});
  EXPECT_TRUE(k.KeyPressed(36));
}

TEST_F(Poll, APressAndReleaseBetweenTwoTicksIsNotSeen) {
  started();
  tick();
  // Counted from the last tick, the press comes at 2 ms and the release at 4 ms, so the look at 5
  // ms finds the key up as before.
  rig.clock.advance(2);
  rig.keys.press(30);
  rig.clock.advance(2);
  rig.keys.release(30);
  tick();
  EXPECT_TRUE(struck.empty());
}

TEST_F(Poll, WhileDisabledNothingIsSeenAndEnablingCatchesUp) {
  MIDi& k = started();
  rig.keys.press(30);
  tick();
  k.setEnabled(false);
  rig.keys.release(30);  // released while the poll is stopped
  rig.keys.press(31);    // pressed and released while stopped
  tick();
  rig.keys.release(31);
  rig.keys.press(32);    // pressed while stopped and still held
  tick();
  EXPECT_TRUE(k.KeyPressed(24)) << "nothing seen while disabled";
  EXPECT_EQ(struck.size(), 1u);

  k.setEnabled(true);
  // The poll compares with its last look, when only 30 was down. Now 30 is up and 32 is down,
  // giving one release and one strike; 31 is up both times and leaves no trace.
  tick();
  EXPECT_FALSE(k.KeyPressed(24)) << "the release is handed on now";
  EXPECT_FALSE(k.KeyPressed(26));
  EXPECT_TRUE(k.KeyPressed(28));
  EXPECT_EQ(struck, (std::vector<std::string>{"MIDi1:24", "MIDi1:28"}));
}

TEST_F(Poll, TwoPhysicalKeysOnOneIndex) {
  MIDi& k = started();
  rig.keys.press(2);  // 1
  tick();
  rig.keys.press(23);  // I
  tick();
  EXPECT_EQ(struck, (std::vector<std::string>{"MIDi1:48", "MIDi1:48"}));
  // Scan codes 2 and 23 both play key 48, and holders are not counted: the first release lets it
  // up.
  rig.keys.release(23);
  tick();
  EXPECT_FALSE(k.KeyPressed(48)) << "released although 1 is still held";
  rig.keys.release(2);
  tick();
  EXPECT_EQ(struck.size(), 2u);
}

TEST_F(Poll, BothKeyboardsSeeEveryChangeAndTheBlockDecides) {
  MIDi& lower = started("MIDi1", 1);
  MIDi& upper = started("MIDi2", 2);
  rig.keys.press(30);  // A: main block
  rig.keys.press(79);  // keypad 1: keypad block
  tick();
  EXPECT_EQ(struck, (std::vector<std::string>{"MIDi1:24", "MIDi2:24"}));
  EXPECT_TRUE(lower.KeyPressed(24));
  EXPECT_TRUE(upper.KeyPressed(24));
  // Removes the two note-ons, leaving just the space bar's 65 messages for each keyboard, 130
  // together.
  rig.takeSent();
  rig.keys.press(57);
  tick();
  EXPECT_EQ(rig.takeSent().size(), 130u) << "the space bar mutes both keyboards";
}

TEST_F(Poll, AHandlerThatRunsPendingEventsDoesNotSeeTheSameChangeTwice) {
  MIDi& k = started();
  int nested = 0;
  k.KeyPlayed = [&](std::int16_t&) {
    ++nested;
    // Four more ticks fall inside the strike while A is still held. None of them may find its
    // press as new again, or the handler would be entered once more from within itself.
    rig.clock.advance(20);  // other ticks, including this keyboard's poll, run now
  };
  rig.keys.press(30);
  tick();
  EXPECT_EQ(nested, 1);
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(nested, 1);
}

TEST_F(Poll, MouseReleasedFollowsTheLeftButtonAtEveryTick) {
  MIDi& k = started();
  tick();
  EXPECT_TRUE(k.MouseReleased());
  rig.mouse.leftDown = true;
  EXPECT_TRUE(k.MouseReleased()) << "only a tick samples the button";
  tick();
  EXPECT_FALSE(k.MouseReleased());
  // Play counts the button as up although it is held; the next tick samples it and corrects that.
  k.Play(20, 1);
  EXPECT_TRUE(k.MouseReleased());
  tick();
  EXPECT_FALSE(k.MouseReleased());
  rig.mouse.leftDown = false;
  tick();
  EXPECT_TRUE(k.MouseReleased());
}

TEST_F(Poll, AnUnreadableKeyboardIsSkippedAndCaughtUpLater) {
  MIDi& k = started();
  rig.keys.readFails = true;
  rig.keys.press(30);
  rig.mouse.leftDown = true;
  tick();
  EXPECT_TRUE(struck.empty());
  EXPECT_FALSE(k.MouseReleased()) << "the button is still sampled";
  // The failed look must leave the remembered keys as they were, otherwise the press of 30 would
  // not appear as a change now.
  rig.keys.readFails = false;
  tick();
  EXPECT_EQ(struck, std::vector<std::string>{"MIDi1:24"});
}

TEST_F(Poll, AStoppedKeyboardReadsNothing) {
  MIDi& k = started();
  k.StopMIDi();
  rig.keys.press(30);
  tick();
  EXPECT_TRUE(struck.empty());
  EXPECT_FALSE(k.PlaysScanCode(30));
}

TEST_F(Poll, PlaysScanCodeFollowsTheBlockAndThePoll) {
  MIDi& lower = started("MIDi1", 1);
  EXPECT_TRUE(lower.PlaysScanCode(30));
  EXPECT_TRUE(lower.PlaysScanCode(57));
  EXPECT_FALSE(lower.PlaysScanCode(200));
  EXPECT_FALSE(lower.PlaysScanCode(1));
  lower.setEnabled(false);
  EXPECT_FALSE(lower.PlaysScanCode(30));
  // Loaded but never started, so it has no running poll and claims no keys.
  MIDi& notStarted = rig.loaded({}, "MIDi2");
  EXPECT_FALSE(notStarted.PlaysScanCode(30));
}

}  // namespace
