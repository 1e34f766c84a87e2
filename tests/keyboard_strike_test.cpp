// StrikeKey, KeyPlayed, auto-mute and Play: what a press draws, raises and sends.
#include <gtest/gtest.h>

#include "support/KeyboardRig.h"

using keyboard::MIDi;

namespace {

struct KeyLog : keyboard::MIDiObserver {
  std::vector<int> changed;
  void keyDrawnChanged(std::int16_t key) override { changed.push_back(key); }
  void logoChanged(bool) override {}
  void enabledChanged(bool) override {}
};

class Strike : public ::testing::Test {
 protected:
  void SetUp() override { rig.openOutput(); }
  void press(int key) {
    std::int16_t index = static_cast<std::int16_t>(key);
    k.StrikeKey(index, true);
  }
  void release(int key) {
    std::int16_t index = static_cast<std::int16_t>(key);
    k.StrikeKey(index, false);
  }
  KeyboardRig rig;
  MIDi& k = rig.loaded();
};

TEST_F(Strike, NoteNumberIsToneplusPitchPlusKeyAtVelocityIntensity) {
  struct Case {
    int tone, pitch, channel, intensity, key;
    std::string bytes;
  };
  const Case cases[] = {
      {0, 36, 0, 127, 24, "90 3C 7F"},
      {2, 36, 0, 127, 24, "90 3E 7F"},
      {0, 36, 3, 100, 24, "93 3C 64"},
      {0, 36, 0, 0, 24, "90 3C 00"},  // velocity 0 is still a note-on
      {11, 63, 0, 127, 53, "90 7F 7F"},
  };
  for (const Case& c : cases) {
    k.setTone(c.tone);
    k.setPitch(std::int16_t(c.pitch));
    k.setChannel(std::int16_t(c.channel));
    k.setIntensity(std::int16_t(c.intensity));
    rig.takeSent();
    press(c.key);
    EXPECT_EQ(rig.takeSent(), std::vector<std::string>{c.bytes});
    EXPECT_EQ(k.ReleaseCountdown(c.key), 10);
    EXPECT_EQ(k.LastStruckKey(), c.key);
  }
}

TEST_F(Strike, PressDrawsAndReleaseOnlyRedraws) {
  KeyLog log;
  k.addObserver(&log);
  press(30);
  press(30);  // already drawn pressed: no repaint, but it sounds again
  EXPECT_TRUE(k.KeyPressed(30));
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"90 42 7F", "90 42 7F"}));
  release(30);
  release(30);
  EXPECT_FALSE(k.KeyPressed(30));
  EXPECT_TRUE(rig.sent().empty()) << "a release sends nothing";
  EXPECT_EQ(k.ReleaseCountdown(30), 10) << "the note sounds on";
  EXPECT_EQ(log.changed, (std::vector<int>{30, 30}));
}

TEST_F(Strike, AutoMuteCutsTheKeyStruckBeforeEvenTheFirstTime) {
  k.setSilencer(true);
  press(12);  // the first press after creation cuts key 0's note
  press(14);
  press(14);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"80 24 00", "90 30 7F", "80 30 00", "90 32 7F",
                                                       "80 32 00", "90 32 7F"}));
}

TEST_F(Strike, KeyPlayedRunsBeforeTheNoteAndItsChangesApply) {
  std::vector<std::string> sentWhenRaised;
  bool drawnWhenRaised = false;
  k.KeyPlayed = [&](std::int16_t& note) {
    sentWhenRaised = rig.sent();
    drawnWhenRaised = k.KeyPressed(note);
    k.setChannel(1);
    k.setTone(2);
    k.setIntensity(90);
    k.setInstrument(12);  // a window handler may switch the instrument
  };
  press(24);
  EXPECT_TRUE(sentWhenRaised.empty());
  EXPECT_TRUE(drawnWhenRaised);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B1 00 00", "C1 0C 00", "91 3E 5A"}));
}

TEST_F(Strike, KeyPlayedMayChangeTheIndexThePressGoesOnWith) {
  k.KeyPlayed = [](std::int16_t& note) { note = 26; };
  std::int16_t index = 24;
  k.StrikeKey(index, true);
  EXPECT_EQ(index, 26);
  EXPECT_TRUE(k.KeyPressed(24)) << "drawn before the handler ran";
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"90 3E 7F"});
  EXPECT_EQ(k.LastStruckKey(), 26);
  EXPECT_EQ(k.ReleaseCountdown(26), 10);
  EXPECT_EQ(k.ReleaseCountdown(24), 0);
}

TEST_F(Strike, NotesFrom128DrawAndRaiseButSendNothing) {
  k.setPitch(63);
  k.setTone(11);
  std::vector<int> raised;
  k.KeyPlayed = [&](std::int16_t& note) { raised.push_back(note); };
  k.setSilencer(true);
  for (int key = 54; key <= 64; ++key) press(key);
  EXPECT_TRUE(rig.sent().size() == 1 && rig.sent()[0] == "80 4A 00")
      << "only auto-mute's note-off of key 0 (note 74) goes out";
  EXPECT_EQ(raised.size(), 11u);
  for (int key = 54; key <= 64; ++key) {
    EXPECT_TRUE(k.KeyPressed(key));
    EXPECT_EQ(k.ReleaseCountdown(key), 10);
  }
  rig.takeSent();
  rig.clock.advance(3000);
  EXPECT_TRUE(rig.sent().empty());
}

TEST_F(Strike, PlayClampsAndRedrawsReleasedOnTheRightTimer3Tick) {
  struct Case {
    int index, nTime, key, releasedOnTick;
  };
  const Case cases[] = {
      {-3, 5, 0, 5}, {70, 5, 64, 5}, {10, -2, 10, 1}, {10, 0, 10, 1},
      {10, 1, 10, 1}, {10, 2, 10, 2}, {40, 3, 40, 3}, {40, 30, 40, 30},
  };
  for (const Case& c : cases) {
    rig.clock.advance(100);  // whatever ran before has settled
    ASSERT_FALSE(k.Timer3Enabled());
    k.Play(std::int16_t(c.index), std::int16_t(c.nTime));
    EXPECT_TRUE(k.KeyPressed(c.key)) << c.index << "," << c.nTime;
    EXPECT_TRUE(k.MouseReleased());
    EXPECT_EQ(k.LastStruckKey(), c.key);
    rig.clock.advance(10 * (c.releasedOnTick - 1));
    EXPECT_TRUE(k.KeyPressed(c.key)) << c.index << "," << c.nTime;
    rig.clock.advance(10);
    EXPECT_FALSE(k.KeyPressed(c.key)) << c.index << "," << c.nTime;
    EXPECT_EQ(k.PlayCountdown(c.key), MIDi::kIdle);
    EXPECT_FALSE(k.Timer3Enabled());
  }
}

TEST_F(Strike, PlayAgainReplacesTheCountAndOtherKeysKeepTheTimerRunning) {
  rig.clock.advance(100);
  k.Play(20, 3);
  k.Play(22, 6);
  rig.clock.advance(20);
  k.Play(20, 3);  // counts afresh from here
  rig.clock.advance(20);
  EXPECT_TRUE(k.KeyPressed(20));
  EXPECT_TRUE(k.KeyPressed(22));
  rig.clock.advance(10);
  EXPECT_FALSE(k.KeyPressed(20));
  EXPECT_TRUE(k.KeyPressed(22));
  EXPECT_TRUE(k.Timer3Enabled());
  rig.clock.advance(10);
  EXPECT_FALSE(k.KeyPressed(22));
  rig.clock.advance(10);
  EXPECT_FALSE(k.Timer3Enabled());
  // The note itself follows the release countdown, not nTime.
  EXPECT_EQ(k.ReleaseCountdown(20), 10);
}

TEST_F(Strike, AfterCreationWithDefaultsTheFirstTimer3TickReleasesEveryKey) {
  MIDi& created = rig.fresh("MIDi2");
  created.initProperties();
  std::int16_t held = 5;
  created.StrikeKey(held, true);
  created.Play(30, 4);
  rig.clock.advance(10);
  EXPECT_FALSE(created.KeyPressed(5)) << "its count was 0, not idle";
  EXPECT_TRUE(created.KeyPressed(30));
  EXPECT_EQ(created.PlayCountdown(5), MIDi::kIdle);
}

}  // namespace
