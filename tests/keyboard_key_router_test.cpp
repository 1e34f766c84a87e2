// SPDX-License-Identifier: GPL-3.0-or-later
// Computer keys through the key router: each change is handed on once, as
// it comes, to the keyboards whose block plays it; a keyboard that did not
// hear (not started, disabled) catches up at its first poll tick after; the
// mouse button is sampled on every tick.
#include <gtest/gtest.h>

#include "support/KeyboardRig.h"

using keyboard::PianoKeyboard;

namespace {

// Drives keyboards through a key router on a manual clock, so each test decides what happens
// before, on or between two polls. A test changes the rig's key or mouse state, and the router
// hands key changes on to the started keyboards. Each strike lands in `struck` as name and note
// index, such as "lower:24", while the messages sent are read from the rig. Key presses reach a
// listening keyboard at once; the mouse button and any missed changes need a tick.
class KeyRouting : public ::testing::Test {
 protected:
  // Block 1 answers to the main keys and 2 to the keypad. The handler goes in before start() so
  // that no strike is missed.
  PianoKeyboard& started(const char* name = "lower", int block = 3) {
    platform::PropertyBag stored;
    stored.setValue("ComputerKeyBlock", block, 3);
    PianoKeyboard& k = rig.loaded(stored, name);
    k.setKeyStruckHandler(
        [this, &k](std::int16_t& note) { struck.push_back(k.name().toStdString() + ":" + std::to_string(note)); });
    k.start();
    // Drops whatever loading and starting sent, so a later takeSent() shows the test's own
    // messages only.
    rig.takeSent();
    return k;
  }
  void tick() { rig.clock.advance(5); }
  KeyboardRig rig;
  std::vector<std::string> struck;
};

TEST_F(KeyRouting, AHeldKeyIsStruckOnceAndReleasedWithItsKey) {
  PianoKeyboard& k = started();
  rig.keys.press(30);  // A
  tick();
  EXPECT_EQ(struck, std::vector<std::string>{"lower:24"});
  // A MIDI note-on for channel 1 at full velocity: 0x3C is note 60, here index 24 plus 36.
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"90 3C 7F"});
  for (int i = 0; i < 20; ++i) tick();
  EXPECT_EQ(struck.size(), 1u);
  EXPECT_TRUE(k.isKeyDown(24));
  rig.keys.release(30);
  tick();
  EXPECT_FALSE(k.isKeyDown(24));
  // Letting the key up clears its down state but sends no message, and neither did the 20 ticks of
  // holding.
  EXPECT_TRUE(rig.takeSent().empty());
}

TEST_F(KeyRouting, AKeyAlreadyHeldIsStruckAtTheFirstTick) {
  rig.keys.press(16);  // Q, held before the keyboard starts
  PianoKeyboard& k = started();
  EXPECT_TRUE(struck.empty());
  tick();
  EXPECT_EQ(struck, std::vector<std::string>{"lower:36"});
  EXPECT_TRUE(k.isKeyDown(36));
}

TEST_F(KeyRouting, APressAndReleaseBetweenTwoTicksStrikesAtOnce) {
  PianoKeyboard& k = started();
  tick();
  // Polls fall at 5 and 10 ms: the press comes at 7 and the release at 9, so no poll ever finds
  // the key down.
  rig.clock.advance(2);
  rig.keys.press(30);
  EXPECT_EQ(struck, std::vector<std::string>{"lower:24"}) << "no tick waited for";
  rig.clock.advance(2);
  rig.keys.release(30);
  EXPECT_FALSE(k.isKeyDown(24));
}

TEST_F(KeyRouting, WhileDisabledNothingIsSeenAndEnablingCatchesUp) {
  PianoKeyboard& k = started();
  rig.keys.press(30);
  tick();
  k.setEnabled(false);
  rig.keys.release(30);  // released while the poll is stopped
  rig.keys.press(31);    // pressed and released while stopped
  tick();
  rig.keys.release(31);
  rig.keys.press(32);    // pressed while stopped and still held
  tick();
  EXPECT_TRUE(k.isKeyDown(24)) << "nothing seen while disabled";
  EXPECT_EQ(struck.size(), 1u);

  k.setEnabled(true);
  // Only the net change counts: 30 went from down to up, 31 is up as before and so never strikes,
  // 32 is newly down.
  tick();
  EXPECT_FALSE(k.isKeyDown(24)) << "the release is handed on now";
  EXPECT_FALSE(k.isKeyDown(26));
  EXPECT_TRUE(k.isKeyDown(28));
  EXPECT_EQ(struck, (std::vector<std::string>{"lower:24", "lower:28"}));
}

TEST_F(KeyRouting, TwoPhysicalKeysOnOneIndex) {
  PianoKeyboard& k = started();
  rig.keys.press(2);  // 1
  tick();
  // Scan codes 2 and 23 share index 48. The second press strikes again although the index is
  // already down, and no count of holding keys is kept, so the first release lets it up.
  rig.keys.press(23);  // I
  tick();
  EXPECT_EQ(struck, (std::vector<std::string>{"lower:48", "lower:48"}));
  rig.keys.release(23);
  tick();
  EXPECT_FALSE(k.isKeyDown(48)) << "released although 1 is still held";
  rig.keys.release(2);
  tick();
  EXPECT_EQ(struck.size(), 2u);
}

TEST_F(KeyRouting, BothKeyboardsSeeEveryChangeAndTheBlockDecides) {
  PianoKeyboard& lower = started("lower", 1);
  PianoKeyboard& upper = started("upper", 2);
  rig.keys.press(30);  // A: main block
  rig.keys.press(79);  // keypad 1: keypad block
  tick();
  EXPECT_EQ(struck, (std::vector<std::string>{"lower:24", "upper:24"}));
  EXPECT_TRUE(lower.isKeyDown(24));
  EXPECT_TRUE(upper.isKeyDown(24));
  rig.takeSent();
  rig.keys.press(57);
  tick();
  // On each keyboard's channel: 65 note-offs, the three pedals up, All Notes Off.
  EXPECT_EQ(rig.takeSent().size(), 138u) << "the space bar mutes both keyboards";
}

TEST_F(KeyRouting, AHandlerThatRunsPendingEventsDoesNotSeeTheSameChangeTwice) {
  PianoKeyboard& k = started();
  int nested = 0;
  k.setKeyStruckHandler([&](std::int16_t&) {
    ++nested;
    // Four poll intervals pass inside the handler with key 30 still down. The change must already
    // count as seen by then, or the handler would be entered again.
    rig.clock.advance(20);  // other ticks, including this keyboard's poll, run now
  });
  rig.keys.press(30);
  tick();
  EXPECT_EQ(nested, 1);
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(nested, 1);
}

TEST_F(KeyRouting, MouseReleasedFollowsTheLeftButtonAtEveryTick) {
  PianoKeyboard& k = started();
  tick();
  EXPECT_TRUE(k.isMouseUp());
  rig.mouse.press();
  EXPECT_TRUE(k.isMouseUp()) << "only a tick samples the button";
  tick();
  EXPECT_FALSE(k.isMouseUp());
  // Playing a key sets the mouse state to up although the button is still held; the next tick
  // samples it as down again.
  k.playKey(20, 1);
  EXPECT_TRUE(k.isMouseUp());
  tick();
  EXPECT_FALSE(k.isMouseUp());
  rig.mouse.release();
  tick();
  EXPECT_TRUE(k.isMouseUp());
}

TEST_F(KeyRouting, AKeyboardThatCannotHearTheKeysStillSamplesTheButton) {
  rig.keys.listenFails = true;
  PianoKeyboard& k = rig.loaded();
  // The failure is reported by the throw, yet polling goes on: the tick below still picks up the
  // button, but not the key.
  EXPECT_THROW(k.start(), keyboard::KeyboardSourceError);
  rig.keys.press(30);
  rig.mouse.press();
  tick();
  EXPECT_FALSE(k.isKeyDown(24));
  EXPECT_FALSE(k.isMouseUp()) << "the button is still sampled";
  EXPECT_FALSE(rig.router.playsScanCode(30));
}

TEST_F(KeyRouting, AStoppedKeyboardHearsNothing) {
  PianoKeyboard& k = started();
  k.stop();
  rig.keys.press(30);
  tick();
  EXPECT_TRUE(struck.empty());
  EXPECT_FALSE(rig.router.playsScanCode(30));
  EXPECT_TRUE(rig.keys.listeners.empty()) << "its router stopped listening with its last keyboard";
}

TEST_F(KeyRouting, AKeyPlaysWhileAKeyboardThatHearsHasItInItsBlock) {
  PianoKeyboard& lower = started("lower", 1);
  rig.loaded({}, "upper");  // never started: plays nothing
  EXPECT_TRUE(rig.router.playsScanCode(30));
  EXPECT_TRUE(rig.router.playsScanCode(57));
  EXPECT_FALSE(rig.router.playsScanCode(200));
  EXPECT_FALSE(rig.router.playsScanCode(1));
  // The new block counts at once, with no restart or tick in between.
  lower.setComputerKeyBlock(keyboard::ComputerKeyBlock::Keypad);
  EXPECT_FALSE(rig.router.playsScanCode(30));
  EXPECT_TRUE(rig.router.playsScanCode(200));
  lower.setEnabled(false);
  EXPECT_FALSE(rig.router.playsScanCode(200));
  // The space bar belongs to no single block, but it too needs a keyboard that hears; the loaded
  // "upper" was never started and does not count.
  EXPECT_FALSE(rig.router.playsScanCode(57));
}

}  // namespace
