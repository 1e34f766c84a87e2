// SPDX-License-Identifier: GPL-3.0-or-later
// Release timing: the note-release timer ends every struck note on its 11th
// tick, sends note-offs only for notes that sound, and allNotesOff silences
// everything.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "support/KeyboardRig.h"

using keyboard::PianoKeyboard;

namespace {

class ReleaseTiming : public ::testing::Test {
 protected:
  void strike(PianoKeyboard& k, int key) {
    std::int16_t index = static_cast<std::int16_t>(key);
    k.pressKey(index);
  }
  KeyboardRig rig;
  PianoKeyboard& k = rig.loaded();
};

TEST_F(ReleaseTiming, NoteOffOnTheEleventhTickAndNeverRepeated) {
  rig.clock.advance(50);
  strike(k, 24);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"90 3C 7F"});
  rig.clock.advance(1000);  // ticks 1..10 at 100..1000 ms count down
  EXPECT_TRUE(rig.sent().empty());
  EXPECT_EQ(k.noteReleaseCountdown(24), 0);
  rig.clock.advance(100);  // tick 11 at 1100 ms, 1.05 s after the press
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"});
  rig.clock.advance(5000);
  EXPECT_TRUE(rig.sent().empty()) << "an idle keyboard sends nothing";
}

TEST_F(ReleaseTiming, PressingAgainRestartsTheCountdown) {
  strike(k, 24);
  rig.clock.advance(500);
  strike(k, 24);
  rig.takeSent();
  rig.clock.advance(1000);
  EXPECT_TRUE(rig.sent().empty());
  rig.clock.advance(100);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"});
}

TEST_F(ReleaseTiming, IdleTrafficAfterOneStrikeIsExactlyOneNoteOff) {
  strike(k, 30);
  rig.clock.advance(3000);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"90 42 7F", "80 42 00"}));
}

TEST_F(ReleaseTiming, RetunedIdleKeySilencesANoteLeftSoundingOnItsNumber) {
  strike(k, 24);  // note 60
  k.setBaseNote(37);  // key 24 is now 61; idle key 23 is 60
  rig.takeSent();
  rig.clock.advance(100);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"}) << "silenced at the next tick";
  rig.clock.advance(3000);
  EXPECT_TRUE(rig.sent().empty()) << "key 24's own note-off (61) finds nothing sounding";
}

// After a retune or a change of channel no idle key may map to a note that
// sounds; the note still ends on the eleventh tick after its press.
TEST_F(ReleaseTiming, ANoteOutOfReachOfEveryIdleKeyStillEndsOnTime) {
  k.setBaseNote(48);
  strike(k, 64);  // note 112
  k.setBaseNote(0);  // the keys now reach notes 0 to 64
  rig.clock.advance(500);
  strike(k, 64);  // note 64 now, its own countdown
  rig.takeSent();
  rig.clock.advance(599);
  EXPECT_TRUE(rig.sent().empty());
  rig.clock.advance(1);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 70 00"});
  rig.clock.advance(500);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 40 00"});

  strike(k, 24);  // note 24
  k.setChannel(3);
  rig.takeSent();
  rig.clock.advance(1100);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 18 00"}) << "on the channel it sounded on";
  rig.clock.advance(3000);
  EXPECT_TRUE(rig.sent().empty());
}

// With a note length of 0 only Mute ends a note; it also reaches the notes
// sounded before a retune.
TEST_F(ReleaseTiming, MuteAlsoEndsNotesSoundedBeforeARetune) {
  k.setReleaseStepMs(0);
  k.setBaseNote(48);
  strike(k, 64);  // note 112
  k.setBaseNote(0);
  rig.takeSent();
  k.allNotesOff();
  const auto sent = rig.takeSent();
  ASSERT_EQ(sent.size(), 66u);
  EXPECT_EQ(sent.front(), noteOffBytes(0, 0));
  EXPECT_EQ(sent.back(), noteOffBytes(0, 112));
  k.allNotesOff();
  EXPECT_EQ(rig.takeSent().size(), 65u) << "a note already ended is not ended again";
}

// Whatever is struck and retuned, after every tick no idle key maps to a
// sounding note, and no note-off goes out for a note that is not sounding.
TEST_F(ReleaseTiming, EveryTickSilencesWhatIdleKeysMapToAndNothingElse) {
  std::mt19937 random(7);
  std::set<int> sounding;
  int noteOffs = 0;
  for (int step = 0; step < 400; ++step) {
    const int action = int(random() % 6);
    if (action < 3) strike(k, int(random() % 65));
    if (action == 3) k.setBaseNote(std::int16_t(20 + random() % 30));
    if (action == 4) k.setTranspose(int(random() % 12));
    std::vector<int> idleNotes;
    for (int key = 0; key < 65; ++key)
      if (k.noteReleaseCountdown(key) == 0) idleNotes.push_back(k.noteNumber(key));
    const bool ticks = (rig.clock.nowMilliseconds() % 100) + 37 >= 100;
    rig.clock.advance(37);
    for (const midi::Message& m : rig.midi.sent) {
      const int status = m.status() & 0xF0;
      const int note = m.note();
      if (status == 0x90) sounding.insert(note);
      if (status == 0x80) {
        EXPECT_EQ(sounding.erase(note), 1u) << "note-off for a silent note " << note;
        ++noteOffs;
      }
    }
    rig.midi.sent.clear();
    if (ticks) {
      for (int note : idleNotes) EXPECT_FALSE(sounding.count(note)) << "note " << note << " step " << step;
    }
  }
  EXPECT_GT(noteOffs, 100) << "the scenario really exercises the release loop";
}

// As with the unconditional loop: the other keyboard's idle key 24 ends the
// note, on the next tick, also when its release ticks were resting (nothing
// sounded), since a note started on the shared output wakes them.
TEST_F(ReleaseTiming, AnotherKeyboardOnTheSameChannelSilencesThroughItsIdleKeys) {
  rig.loaded({}, "upper");  // the other keyboard: same channel, ticks at the same moments
  for (const int restedMs : {0, 1000}) {
    SCOPED_TRACE(restedMs);
    rig.clock.advance(restedMs);
    strike(k, 24);
    rig.takeSent();
    rig.clock.advance(100);
    EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"});
    rig.clock.advance(1000);  // k's own countdown runs out: its note is off already
    EXPECT_TRUE(rig.takeSent().empty());
  }
}

TEST_F(ReleaseTiming, ReleaseStepZeroSendsNoTimedNoteOff) {
  k.setReleaseStepMs(0);
  strike(k, 24);
  rig.takeSent();
  rig.clock.advance(10000);
  EXPECT_TRUE(rig.sent().empty());
  EXPECT_FALSE(k.isNoteReleaseTimerOn());
  k.setReleaseStepMs(50);  // ticks again from now on: the countdown is still at 10
  rig.clock.advance(500);
  EXPECT_TRUE(rig.sent().empty());
  rig.clock.advance(50);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"});
}

TEST_F(ReleaseTiming, NegativeReleaseStepTicksNever) {
  k.setReleaseStepMs(-100);
  strike(k, 24);
  rig.takeSent();
  rig.clock.advance(10000);
  EXPECT_TRUE(rig.sent().empty());
  EXPECT_EQ(k.releaseStepMs(), 0);
}

TEST_F(ReleaseTiming, ReleaseStepFiftyEndsNotesAboutHalfASecondLater) {
  k.setReleaseStepMs(50);
  strike(k, 24);
  rig.takeSent();
  rig.clock.advance(549);
  EXPECT_TRUE(rig.sent().empty());
  rig.clock.advance(1);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"});
}

TEST_F(ReleaseTiming, MuteSendsAllSixtyFiveNoteOffsAndChangesNothingElse) {
  k.setTranspose(5);
  k.setChannel(2);
  strike(k, 7);
  rig.takeSent();
  k.allNotesOff();
  const auto sent = rig.takeSent();
  ASSERT_EQ(sent.size(), 65u);
  for (int key = 0; key < 65; ++key) EXPECT_EQ(sent[std::size_t(key)], noteOffBytes(2, 41 + key));
  EXPECT_EQ(k.noteReleaseCountdown(7), 10);
  EXPECT_TRUE(k.isKeyDown(7));
  EXPECT_EQ(k.lastStruckKey(), 7);
  k.allNotesOff();  // the panic: again in full even though nothing sounds
  EXPECT_EQ(rig.takeSent().size(), 65u);
}

TEST_F(ReleaseTiming, NotesAtOrAbove128AreNeverSent) {
  k.setBaseNote(63);
  k.setTranspose(11);
  rig.takeSent();
  k.allNotesOff();
  EXPECT_EQ(rig.takeSent().size(), 54u) << "keys 0..53 are notes 74..127";
}

}  // namespace
