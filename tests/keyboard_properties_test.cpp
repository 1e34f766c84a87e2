// The keyboard control's properties, stored values and life cycle.
#include <gtest/gtest.h>

#include "keyboard/KeyGeometry.h"
#include "support/KeyboardRig.h"

using keyboard::MIDi;

namespace {

struct RecordingObserver : keyboard::MIDiObserver {
  std::vector<int> keys;
  std::vector<bool> logo;
  std::vector<bool> enabled;
  void keyDrawnChanged(std::int16_t key) override { keys.push_back(key); }
  void logoChanged(bool shown) override { logo.push_back(shown); }
  void enabledChanged(bool on) override { enabled.push_back(on); }
};

TEST(KeyboardProperties, SettersClampToTheirRanges) {
  KeyboardRig rig;
  MIDi& k = rig.loaded();
  struct Case {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
    int value;
    int expected;
  };
  const Case cases[] = {
      {"Pitch above 63", [&](int v) { k.setPitch(std::int16_t(v)); }, [&] { return k.Pitch(); }, 70, 63},
      {"Pitch below 0", [&](int v) { k.setPitch(std::int16_t(v)); }, [&] { return k.Pitch(); }, -5, 0},
      {"Pitch in range", [&](int v) { k.setPitch(std::int16_t(v)); }, [&] { return k.Pitch(); }, 48, 48},
      {"Channel above 15", [&](int v) { k.setChannel(std::int16_t(v)); }, [&] { return k.Channel(); }, 16, 15},
      {"Channel below 0", [&](int v) { k.setChannel(std::int16_t(v)); }, [&] { return k.Channel(); }, -1, 0},
      {"Intensity above 127", [&](int v) { k.setIntensity(std::int16_t(v)); }, [&] { return k.Intensity(); }, 200, 127},
      {"Intensity below 0", [&](int v) { k.setIntensity(std::int16_t(v)); }, [&] { return k.Intensity(); }, -1, 0},
      {"Tone above 11", [&](int v) { k.setTone(v); }, [&] { return k.Tone(); }, 12, 11},
      {"Tone below 0", [&](int v) { k.setTone(v); }, [&] { return k.Tone(); }, -3, 0},
      {"KeyBoardBlock above 3", [&](int v) { k.setKeyBoardBlock(v); }, [&] { return k.KeyBoardBlock(); }, 7, 3},
      {"KeyBoardBlock below 0", [&](int v) { k.setKeyBoardBlock(v); }, [&] { return k.KeyBoardBlock(); }, -2, 0},
      {"Instrument above 127", [&](int v) { k.setInstrument(std::int16_t(v)); }, [&] { return k.Instrument(); }, 300, 127},
      {"Instrument below 0", [&](int v) { k.setInstrument(std::int16_t(v)); }, [&] { return k.Instrument(); }, -4, 0},
      {"Mlong is not clamped", [&](int v) { k.setMlong(std::int16_t(v)); }, [&] { return k.Mlong(); }, 30000, 30000},
      {"negative Mlong is taken as 0", [&](int v) { k.setMlong(std::int16_t(v)); }, [&] { return k.Mlong(); }, -20, 0},
  };
  for (const Case& c : cases) {
    c.set(c.value);
    EXPECT_EQ(c.get(), c.expected) << c.name;
  }
}

TEST(KeyboardProperties, InstrumentSendsBankSelectThenProgramOnTheChannel) {
  KeyboardRig rig;
  MIDi& k = rig.loaded();
  rig.openOutput();
  k.setChannel(3);
  k.setInstrument(300);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B3 00 00", "C3 7F 00"}));
  k.setChannel(0);
  k.setInstrument(12);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B0 00 00", "C0 0C 00"}));
}

TEST(KeyboardProperties, InstrumentBeforeStartGoesNowhereAndStartSendsItAgain) {
  KeyboardRig rig;
  MIDi& k = rig.loaded();
  k.setInstrument(12);
  EXPECT_TRUE(rig.sent().empty());
  k.StartMIDi();
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B0 00 00", "C0 0C 00"}));
}

TEST(KeyboardProperties, StoredValuesLoadAsTheyAreWithoutSending) {
  KeyboardRig rig;
  rig.openOutput();
  platform::PropertyBag stored;
  stored.writeProperty("Pitch", 80, 36);
  stored.writeProperty("KeyBoardBlock", 7, 3);
  stored.writeProperty("Channel", 1, 0);
  stored.writeProperty("Instrument", 12, 0);
  stored.writeProperty("Logo", false, true);
  stored.writeProperty("Enabled", false, true);
  stored.writeProperty("Mlong", 50, 100);
  stored.writeProperty("Silencer", true, false);
  stored.writeProperty("Intensity", 90, 127);
  stored.writeProperty("Tone", 2, 0);
  MIDi& k = rig.loaded(stored);
  EXPECT_EQ(k.Pitch(), 80);
  EXPECT_EQ(k.KeyBoardBlock(), 7);
  EXPECT_EQ(k.Channel(), 1);
  EXPECT_EQ(k.Instrument(), 12);
  EXPECT_FALSE(k.Logo());
  EXPECT_FALSE(k.Enabled());
  EXPECT_EQ(k.Mlong(), 50);
  EXPECT_TRUE(k.Silencer());
  EXPECT_EQ(k.Intensity(), 90);
  EXPECT_EQ(k.Tone(), 2);
  EXPECT_TRUE(rig.sent().empty()) << "loading sends no program change";
  k.setPitch(k.Pitch());
  EXPECT_EQ(k.Pitch(), 63) << "the next set through the setter clamps";

  platform::PropertyBag saved;
  k.writeProperties(saved);
  EXPECT_EQ(saved.readProperty("Pitch", 36).toInt(), 63);
  EXPECT_EQ(saved.readProperty("Intensity", 127).toInt(), 90);
  EXPECT_EQ(saved.readProperty("Mlong", 100).toInt(), 50);
  EXPECT_EQ(saved.readProperty("Enabled", true).toBool(), false);
  EXPECT_EQ(saved.values().size(), 10u);
}

TEST(KeyboardProperties, AllDefaultKeyboardSavesNothingAndLoadsBackTheSame) {
  KeyboardRig rig;
  MIDi& k = rig.loaded();
  platform::PropertyBag saved;
  k.writeProperties(saved);
  EXPECT_TRUE(saved.isEmpty());

  MIDi& again = rig.loaded(saved, "MIDi2");
  EXPECT_TRUE(again.Enabled());
  EXPECT_FALSE(again.Silencer());
  EXPECT_TRUE(again.Logo());
  EXPECT_EQ(again.KeyBoardBlock(), 3);
  EXPECT_EQ(again.Intensity(), 127);
  EXPECT_EQ(again.Tone(), 0);
  EXPECT_EQ(again.Mlong(), 100);
  EXPECT_EQ(again.Channel(), 0);
  EXPECT_EQ(again.Pitch(), 36);
  EXPECT_EQ(again.Instrument(), 0);
  EXPECT_EQ(again.Name(), "MIDi2");
}

TEST(KeyboardProperties, LoadingStartsTheReleaseTimersAndCreationStartsNothing) {
  KeyboardRig rig;
  MIDi& created = rig.fresh("MIDi1");
  created.initProperties();
  EXPECT_FALSE(created.Timer2Enabled());
  EXPECT_FALSE(created.Timer3Enabled());
  EXPECT_FALSE(created.Timer4Enabled());
  EXPECT_EQ(created.PlayCountdown(5), 0);
  EXPECT_EQ(created.Pitch(), 36);

  MIDi& loaded = rig.loaded({}, "MIDi2");
  EXPECT_FALSE(loaded.Timer2Enabled());
  EXPECT_TRUE(loaded.Timer3Enabled());
  EXPECT_TRUE(loaded.Timer4Enabled());
  EXPECT_EQ(loaded.PlayCountdown(5), MIDi::kIdle);
  EXPECT_FALSE(loaded.Started());
}

TEST(KeyboardProperties, EnabledSwitchesThePollOnlyOnceStarted) {
  KeyboardRig rig;
  MIDi& k = rig.loaded();
  k.setEnabled(false);
  EXPECT_FALSE(k.Timer2Enabled());
  k.StartMIDi();  // enables the control and the poll whatever Enabled was
  EXPECT_TRUE(k.Enabled());
  EXPECT_TRUE(k.Timer2Enabled());
  k.setEnabled(false);
  EXPECT_FALSE(k.Enabled());
  EXPECT_FALSE(k.Timer2Enabled());
  k.setEnabled(true);
  EXPECT_TRUE(k.Timer2Enabled());
}

TEST(KeyboardProperties, ObserversHearOnlyRealChangesOfLogoAndEnabled) {
  KeyboardRig rig;
  MIDi& k = rig.loaded();
  RecordingObserver seen;
  k.addObserver(&seen);
  k.setLogo(true);
  k.setLogo(false);
  k.setLogo(false);
  k.setLogo(true);
  k.setEnabled(true);
  k.setEnabled(false);
  EXPECT_EQ(seen.logo, (std::vector<bool>{false, true}));
  EXPECT_EQ(seen.enabled, (std::vector<bool>{false}));
  k.removeObserver(&seen);
  k.setLogo(false);
  EXPECT_EQ(seen.logo.size(), 2u);
}

TEST(KeyboardProperties, SecondStartReplacesTheSharedHandleAndBothKeyboardsSound) {
  KeyboardRig rig;
  MIDi& lower = rig.loaded({}, "MIDi1");
  platform::PropertyBag upperValues;
  upperValues.writeProperty("Channel", 1, 0);
  upperValues.writeProperty("Instrument", 12, 0);
  MIDi& upper = rig.loaded(upperValues, "MIDi2");
  lower.StartMIDi();
  const std::uint32_t first = MidiOut::outputHandle();
  upper.StartMIDi();
  const std::uint32_t second = MidiOut::outputHandle();
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, first);
  EXPECT_EQ(rig.midi.closed, std::vector<std::uint32_t>{first});
  EXPECT_EQ(rig.takeSent(),
            (std::vector<std::string>{"B0 00 00", "C0 00 00", "B1 00 00", "C1 0C 00"}));

  lower.Play(24, 5);
  upper.Play(24, 5);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"90 3C 7F", "91 3C 7F"}));
  EXPECT_EQ(rig.keys.created, 2) << "each keyboard has its own source";
  EXPECT_EQ(rig.keys.acquired, 2);
}

TEST(KeyboardProperties, StopGivesTheKeyboardBackAndClosesTheOutput) {
  KeyboardRig rig;
  MIDi& k = rig.loaded();
  k.StartMIDi();
  const std::uint32_t handle = MidiOut::outputHandle();
  k.StopMIDi();
  EXPECT_FALSE(k.Started());
  EXPECT_EQ(rig.keys.unacquired, 1);
  EXPECT_EQ(MidiOut::outputHandle(), 0u);
  EXPECT_EQ(rig.midi.closed, std::vector<std::uint32_t>{handle});
  EXPECT_TRUE(k.Timer2Enabled()) << "stopping stops no timer";
  k.StopMIDi();  // teardown runs it again: harmless
  EXPECT_EQ(rig.midi.closed.size(), 1u);
}

TEST(KeyboardProperties, StopWithoutAKeyboardSourceLeavesTheOutputOpen) {
  KeyboardRig rig;
  MIDi& never = rig.loaded({}, "MIDi2");
  rig.openOutput();
  never.StopMIDi();
  EXPECT_NE(MidiOut::outputHandle(), 0u);
}

TEST(KeyboardProperties, KeyboardSourceFailureReachesTheCallerAfterThePollStarted) {
  KeyboardRig rig;
  rig.keys.acquireFails = true;
  MIDi& k = rig.loaded();
  k.setEnabled(false);
  EXPECT_THROW(k.StartMIDi(), keyboard::KeyboardSourceError);
  EXPECT_TRUE(k.Started());
  EXPECT_TRUE(k.Timer2Enabled());
  EXPECT_NE(MidiOut::outputHandle(), 0u);
  EXPECT_FALSE(k.Enabled()) << "the last step, enabling, did not happen";

  rig.keys.createFails = true;
  MIDi& other = rig.loaded({}, "MIDi2");
  EXPECT_THROW(other.StartMIDi(), keyboard::KeyboardSourceError);
  rig.clock.advance(50);  // the poll runs without a source and does no harm
}

TEST(KeyGeometry, ResizeCutsToTheLargestSize) {
  using keyboard::TwipsSize;
  EXPECT_EQ(keyboard::resizedControlSize({12000, 1500}), (TwipsSize{10380, 1100}));
  EXPECT_EQ(keyboard::resizedControlSize({10605, 1275}), (TwipsSize{10380, 1100}));
  EXPECT_EQ(keyboard::resizedControlSize({12000, 900}), (TwipsSize{10380, 900}));
  EXPECT_EQ(keyboard::resizedControlSize({5000, 1500}), (TwipsSize{5000, 1100}));
  EXPECT_EQ(keyboard::resizedControlSize({5000, 600}), (TwipsSize{5000, 600}));
  EXPECT_EQ(keyboard::resizedControlSize({10380, 1095}), (TwipsSize{10380, 1095}));
}

TEST(KeyGeometry, KeysFollowTheLayout) {
  int white = 0;
  int black = 0;
  int previousWhiteLeft = -1;
  for (int k = 0; k < keyboard::kKeyCount; ++k) {
    const keyboard::TwipsRect r = keyboard::keyRect(k);
    EXPECT_EQ(r.top, 0);
    if (keyboard::isBlackKey(k)) {
      ++black;
      EXPECT_EQ(r.width, 165);
      EXPECT_EQ(r.height, 600);
    } else {
      ++white;
      EXPECT_EQ(r.height, 1100);
      EXPECT_GT(r.left, previousWhiteLeft) << "white keys run left to right, key " << k;
      previousWhiteLeft = r.left;
    }
  }
  EXPECT_EQ(white, 38);
  EXPECT_EQ(black, 27);
  EXPECT_EQ(keyboard::keyRect(26), (keyboard::TwipsRect{4080, 0, 285, 1100}));
  EXPECT_EQ(keyboard::keyRect(44), (keyboard::TwipsRect{7030, 0, 165, 600}));
  EXPECT_EQ(keyboard::keyRect(64), (keyboard::TwipsRect{10095, 0, 265, 1100}));
}

}  // namespace
