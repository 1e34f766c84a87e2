// SPDX-License-Identifier: GPL-3.0-or-later
// pressKey, the key-struck handler, auto-mute and playKey: what a press draws, raises and sends.
#include <gtest/gtest.h>

#include "support/KeyboardRig.h"

using keyboard::PianoKeyboard;

namespace {

// Keeps each redrawn key in the order the notices come, repeats included, so that a test can count
// redraws as well as name them. The other two notices are ignored.
struct KeyLog : keyboard::PianoKeyboardObserver {
  std::vector<int> changed;
  void keyDrawnChanged(std::int16_t key) override { changed.push_back(key); }
  void keyNamesVisibilityChanged(bool) override {}
  void enabledChanged(bool) override {}
};

class Strike : public ::testing::Test {
 protected:
  // pressKey takes its index by reference, because the key-struck handler may change it, so it
  // needs a variable of the exact type. The changed index is dropped here; a test that wants to
  // see it calls pressKey itself.
  void press(int key) {
    std::int16_t index = static_cast<std::int16_t>(key);
    k.pressKey(index);
  }
  void release(int key) {
    std::int16_t index = static_cast<std::int16_t>(key);
    k.releaseKey(index);
  }
  KeyboardRig rig;
  // This refers to a keyboard got from the rig, so the rig has to stay declared above it: members
  // are initialised in the order of their declaration.
  PianoKeyboard& k = rig.loaded();
};

TEST_F(Strike, NoteNumberIsTransposePlusBaseNotePlusKeyAtTheKeyboardsVelocity) {
  struct Case {
    int transpose, baseNote, channel, velocity, key;
    std::string bytes;
  };
  // The second row gives 2 + 36 + 24 = 62, which is 3E. The last row gives 11 + 63 + 53 = 127, the
  // highest note MIDI can carry. The channel is the low half of the first byte, so channel 3 turns
  // 90 into 93.
  const Case cases[] = {
      {0, 36, 0, 127, 24, "90 3C 7F"},
      {2, 36, 0, 127, 24, "90 3E 7F"},
      {0, 36, 3, 100, 24, "93 3C 64"},
      {0, 36, 0, 0, 24, "90 3C 00"},  // velocity 0 is still a note-on
      {11, 63, 0, 127, 53, "90 7F 7F"},
  };
  for (const Case& c : cases) {
    k.setTranspose(c.transpose);
    k.setBaseNote(std::int16_t(c.baseNote));
    k.setChannel(std::int16_t(c.channel));
    k.setVelocity(std::int16_t(c.velocity));
    // Discards whatever the setters above may have sent, so that the comparison sees the press
    // alone.
    rig.takeSent();
    press(c.key);
    EXPECT_EQ(rig.takeSent(), std::vector<std::string>{c.bytes});
    // The countdown starts at 10 whatever the velocity, even in the row where it is 0.
    EXPECT_EQ(k.noteReleaseCountdown(c.key), 10);
    EXPECT_EQ(k.lastStruckKey(), c.key);
  }
}

TEST_F(Strike, PressDrawsAndReleaseOnlyRedraws) {
  KeyLog log;
  k.addObserver(&log);
  press(30);
  press(30);  // already drawn pressed: no repaint, but it sounds again
  EXPECT_TRUE(k.isKeyDown(30));
  // Key 30 is note 36 + 30 = 66, or 42 in hex, sent once for each press.
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"90 42 7F", "90 42 7F"}));
  release(30);
  release(30);
  EXPECT_FALSE(k.isKeyDown(30));
  EXPECT_TRUE(rig.sent().empty()) << "a release sends nothing";
  EXPECT_EQ(k.noteReleaseCountdown(30), 10) << "the note sounds on";
  // Four calls leave two entries: the first press and the first release. The second of each finds
  // the key already drawn that way.
  EXPECT_EQ(log.changed, (std::vector<int>{30, 30}));
}

TEST_F(Strike, AutoMuteCutsTheKeyStruckBeforeEvenTheFirstTime) {
  k.setAutoMute(true);
  press(12);  // the first press after creation cuts key 0's note
  press(14);
  press(14);
  // Each press first ends the note of the key struck last, then starts its own. Key 12 is note 48
  // (30) and key 14 is note 50 (32); striking 14 twice cuts its own first note. The opening 80 24
  // 00 is note 36, because the last struck key counts as key 0 before anything was pressed.
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"80 24 00", "90 30 7F", "80 30 00", "90 32 7F",
                                                       "80 32 00", "90 32 7F"}));
}

TEST_F(Strike, KeyStruckHandlerRunsBeforeTheNoteAndItsChangesApply) {
  k.start();  // a started keyboard sends its program changes
  rig.takeSent();
  std::vector<std::string> sentWhenRaised;
  bool drawnWhenRaised = false;
  // The handler runs inside pressKey, after the key is drawn and before the note is worked out, so
  // the settings it changes already shape this very note.
  k.setKeyStruckHandler([&](std::int16_t& note) {
    sentWhenRaised = rig.sent();
    drawnWhenRaised = k.isKeyDown(note);
    k.setChannel(1);
    k.setTranspose(2);
    k.setVelocity(90);
    k.setInstrument(12);  // a window handler may switch the instrument
  });
  press(24);
  EXPECT_TRUE(sentWhenRaised.empty());
  EXPECT_TRUE(drawnWhenRaised);
  // The instrument change goes out from within the handler, on channel 1 because that was set
  // first. The note follows with the new transpose and velocity: 2 + 36 + 24 = 62 (3E) at 90 (5A).
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B1 00 00", "C1 0C 00", "91 3E 5A"}));
}

TEST_F(Strike, KeyStruckHandlerMayChangeTheIndexThePressGoesOnWith) {
  k.setKeyStruckHandler([](std::int16_t& note) { note = 26; });
  std::int16_t index = 24;
  k.pressKey(index);
  EXPECT_EQ(index, 26);
  EXPECT_TRUE(k.isKeyDown(24)) << "drawn before the handler ran";
  // The note, the last struck key and the countdown all follow the changed index: 36 + 26 = 62, or
  // 3E. Only the drawing stays with key 24, whose countdown remains 0.
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"90 3E 7F"});
  EXPECT_EQ(k.lastStruckKey(), 26);
  EXPECT_EQ(k.noteReleaseCountdown(26), 10);
  EXPECT_EQ(k.noteReleaseCountdown(24), 0);
}

TEST_F(Strike, NotesFrom128DrawAndRaiseButSendNothing) {
  k.setBaseNote(63);
  k.setTranspose(11);
  std::vector<int> raised;
  k.setKeyStruckHandler([&](std::int16_t& note) { raised.push_back(note); });
  k.setAutoMute(true);
  // Key 54 is the first beyond the range, 11 + 63 + 54 = 128, and key 64 reaches 138. From the
  // second press on, auto-mute would cut a note that is itself out of range, so those note-offs
  // are not sent either.
  for (int key = 54; key <= 64; ++key) press(key);
  EXPECT_TRUE(rig.sent().size() == 1 && rig.sent()[0] == "80 4A 00")
      << "only auto-mute's note-off of key 0 (note 74) goes out";
  EXPECT_EQ(raised.size(), 11u);
  for (int key = 54; key <= 64; ++key) {
    EXPECT_TRUE(k.isKeyDown(key));
    EXPECT_EQ(k.noteReleaseCountdown(key), 10);
  }
  rig.takeSent();
  // The countdowns were set although nothing sounded, so time has to run on to show that no late
  // note-off comes from them.
  rig.clock.advance(3000);
  EXPECT_TRUE(rig.sent().empty());
}

TEST_F(Strike, PlayKeyClampsAndRedrawsReleasedOnTheRightKeyReleaseTick) {
  struct Case {
    int index, holdTicks, key, releasedOnTick;
  };
  // An index outside 0 to 64 is moved to the nearest end, and a hold below one tick counts as one.
  const Case cases[] = {
      {-3, 5, 0, 5}, {70, 5, 64, 5}, {10, -2, 10, 1}, {10, 0, 10, 1},
      {10, 1, 10, 1}, {10, 2, 10, 2}, {40, 3, 40, 3}, {40, 30, 40, 30},
  };
  for (const Case& c : cases) {
    rig.clock.advance(100);  // whatever ran before has settled
    ASSERT_FALSE(k.isKeyReleaseTimerOn());
    k.playKey(std::int16_t(c.index), std::int16_t(c.holdTicks));
    EXPECT_TRUE(k.isKeyDown(c.key)) << c.index << "," << c.holdTicks;
    EXPECT_TRUE(k.isMouseUp());
    EXPECT_EQ(k.lastStruckKey(), c.key);
    // A tick comes every 10 units of the clock. This stops one tick short of the release, so the
    // key must still be down; with a release on tick 1 it does not advance at all.
    rig.clock.advance(10 * (c.releasedOnTick - 1));
    EXPECT_TRUE(k.isKeyDown(c.key)) << c.index << "," << c.holdTicks;
    rig.clock.advance(10);
    EXPECT_FALSE(k.isKeyDown(c.key)) << c.index << "," << c.holdTicks;
    EXPECT_EQ(k.keyReleaseCountdown(c.key), PianoKeyboard::kNoCountdown);
    EXPECT_FALSE(k.isKeyReleaseTimerOn());
  }
}

TEST_F(Strike, PlayAgainReplacesTheCountAndOtherKeysKeepTheTimerRunning) {
  rig.clock.advance(100);
  k.playKey(20, 3);
  k.playKey(22, 6);
  rig.clock.advance(20);
  k.playKey(20, 3);  // counts afresh from here
  // Now at 40. The first count for key 20 would have ended at 30, so the key being down proves
  // that the second call replaced it. The new count, begun at 20, ends at 50, and key 22 ends at
  // 60.
  rig.clock.advance(20);
  EXPECT_TRUE(k.isKeyDown(20));
  EXPECT_TRUE(k.isKeyDown(22));
  rig.clock.advance(10);
  EXPECT_FALSE(k.isKeyDown(20));
  EXPECT_TRUE(k.isKeyDown(22));
  EXPECT_TRUE(k.isKeyReleaseTimerOn());
  rig.clock.advance(10);
  EXPECT_FALSE(k.isKeyDown(22));
  rig.clock.advance(10);
  EXPECT_FALSE(k.isKeyReleaseTimerOn());
  // The note itself follows the release countdown, not holdTicks.
  EXPECT_EQ(k.noteReleaseCountdown(20), 10);
}

TEST_F(Strike, AfterCreationWithDefaultsTheFirstKeyReleaseTickReleasesEveryKey) {
  PianoKeyboard& created = rig.fresh("upper");
  created.resetProperties();
  std::int16_t held = 5;
  // A plain press sets no key-release count, so key 5 keeps the 0 it had from creation. The tick
  // takes 0 as due and kNoCountdown as idle, which is why key 5 goes up while key 30 still has
  // ticks left.
  created.pressKey(held);
  created.playKey(30, 4);
  rig.clock.advance(10);
  EXPECT_FALSE(created.isKeyDown(5)) << "its count was 0, not idle";
  EXPECT_TRUE(created.isKeyDown(30));
  EXPECT_EQ(created.keyReleaseCountdown(5), PianoKeyboard::kNoCountdown);
}

}  // namespace
