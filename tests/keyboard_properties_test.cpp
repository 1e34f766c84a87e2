// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard control's properties, stored values and life cycle.
#include <gtest/gtest.h>

#include "keyboard/KeyGeometry.h"
#include "support/KeyboardRig.h"

using keyboard::PianoKeyboard;

namespace {

// Collects callbacks in arrival order, so a test can compare the whole sequence and catch an extra
// or missing one. The keyboard is given a plain pointer to it, so a test removes it before it goes
// out of scope.
struct RecordingObserver : keyboard::PianoKeyboardObserver {
  std::vector<int> keys;
  // Filled by keyNamesVisibilityChanged: the visibility reported by each call.
  std::vector<bool> logo;
  std::vector<bool> enabled;
  void keyDrawnChanged(std::int16_t key) override { keys.push_back(key); }
  void keyNamesVisibilityChanged(bool shown) override { logo.push_back(shown); }
  void enabledChanged(bool on) override { enabled.push_back(on); }
};

// Table-driven: each row sets one value and reads it back through the matching getter. The rows
// share one keyboard, so a row starts from whatever the earlier ones left, which doesn't matter
// while each sets the property it reads.
TEST(KeyboardProperties, SettersClampToTheirRanges) {
  KeyboardRig rig;
  PianoKeyboard& k = rig.loaded();
  struct Case {
    const char* name;
    std::function<void(int)> set;
    std::function<int()> get;
    int value;
    int expected;
  };
  // The lambdas hold k by reference, so the table can't outlive the rig. Values must fit in 16
  // bits, or the cast would change them before the setter sees them; 30000, the largest here, is
  // still below 32767.
  const Case cases[] = {
      {"base note above 63", [&](int v) { k.setBaseNote(std::int16_t(v)); }, [&] { return k.baseNote(); }, 70, 63},
      {"base note below 0", [&](int v) { k.setBaseNote(std::int16_t(v)); }, [&] { return k.baseNote(); }, -5, 0},
      {"base note in range", [&](int v) { k.setBaseNote(std::int16_t(v)); }, [&] { return k.baseNote(); }, 48, 48},
      {"Channel above 15", [&](int v) { k.setChannel(std::int16_t(v)); }, [&] { return k.channel(); }, 16, 15},
      {"Channel below 0", [&](int v) { k.setChannel(std::int16_t(v)); }, [&] { return k.channel(); }, -1, 0},
      {"velocity above 127", [&](int v) { k.setVelocity(std::int16_t(v)); }, [&] { return k.velocity(); }, 200, 127},
      {"velocity below 0", [&](int v) { k.setVelocity(std::int16_t(v)); }, [&] { return k.velocity(); }, -1, 0},
      {"transpose above 11", [&](int v) { k.setTranspose(v); }, [&] { return k.transpose(); }, 12, 11},
      {"transpose below 0", [&](int v) { k.setTranspose(v); }, [&] { return k.transpose(); }, -3, 0},
      {"computer-key block above 3", [&](int v) { k.setComputerKeyBlock(keyboard::ComputerKeyBlock(v)); },
       [&] { return int(k.computerKeyBlock()); }, 7, 3},
      {"computer-key block below 0", [&](int v) { k.setComputerKeyBlock(keyboard::ComputerKeyBlock(v)); },
       [&] { return int(k.computerKeyBlock()); }, -2, 0},
      {"Instrument above 127", [&](int v) { k.setInstrument(std::int16_t(v)); }, [&] { return k.instrument(); }, 300, 127},
      {"Instrument below 0", [&](int v) { k.setInstrument(std::int16_t(v)); }, [&] { return k.instrument(); }, -4, 0},
      {"release step is not clamped", [&](int v) { k.setReleaseStepMs(std::int16_t(v)); }, [&] { return k.releaseStepMs(); }, 30000, 30000},
      {"negative release step is taken as 0", [&](int v) { k.setReleaseStepMs(std::int16_t(v)); }, [&] { return k.releaseStepMs(); }, -20, 0},
  };
  for (const Case& c : cases) {
    c.set(c.value);
    EXPECT_EQ(c.get(), c.expected) << c.name;
  }
}

// The channel is the low digit of the status byte: channel 3 gives B3 for bank select and C3 for
// program change. Instrument 300 is clamped to 127 before it is sent, hence 7F, and 12 goes out as
// 0C.
TEST(KeyboardProperties, InstrumentSendsBankSelectThenProgramOnTheChannel) {
  KeyboardRig rig;
  PianoKeyboard& k = rig.loaded();
  k.start();
  // Starting already sends a bank select and a program change. Dropping them here leaves just what
  // the setters below cause, and the exact comparison then also shows that setChannel sends
  // nothing itself.
  rig.takeSent();
  k.setChannel(3);
  k.setInstrument(300);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B3 00 00", "C3 7F 00"}));
  k.setChannel(0);
  k.setInstrument(12);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B0 00 00", "C0 0C 00"}));
}

// An instrument chosen before the start is kept, not lost: the setter sends nothing, and start()
// then sends the stored value 12 on channel 0.
TEST(KeyboardProperties, InstrumentBeforeStartGoesNowhereAndStartSendsItAgain) {
  KeyboardRig rig;
  PianoKeyboard& k = rig.loaded();
  k.setInstrument(12);
  EXPECT_TRUE(rig.sent().empty());
  k.start();
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B0 00 00", "C0 0C 00"}));
}

// Loading bypasses the setters, so base note 80 and block 7 survive although the setters would cut
// them to 63 and 3. Each value differs from the default given as the third argument, which matters
// for the count of saved entries at the end.
TEST(KeyboardProperties, StoredValuesLoadAsTheyAreWithoutSending) {
  KeyboardRig rig;
  platform::PropertyBag stored;
  stored.setValue("BaseNote", 80, 36);
  stored.setValue("ComputerKeyBlock", 7, 3);
  stored.setValue("Channel", 1, 0);
  stored.setValue("Instrument", 12, 0);
  stored.setValue("ShowKeyNames", false, true);
  stored.setValue("Enabled", false, true);
  stored.setValue("ReleaseStepMs", 50, 100);
  stored.setValue("AutoMute", true, false);
  stored.setValue("Velocity", 90, 127);
  stored.setValue("Transpose", 2, 0);
  PianoKeyboard& k = rig.loaded(stored);
  EXPECT_EQ(k.baseNote(), 80);
  EXPECT_EQ(k.computerKeyBlock(), keyboard::ComputerKeyBlock(7));
  EXPECT_EQ(k.channel(), 1);
  EXPECT_EQ(k.instrument(), 12);
  EXPECT_FALSE(k.showKeyNames());
  EXPECT_FALSE(k.isEnabled());
  EXPECT_EQ(k.releaseStepMs(), 50);
  EXPECT_TRUE(k.autoMute());
  EXPECT_EQ(k.velocity(), 90);
  EXPECT_EQ(k.transpose(), 2);
  EXPECT_TRUE(rig.sent().empty()) << "loading sends no program change";
  // Writing the property's own value back is not neutral after such a load: 80 goes in and 63 is
  // kept.
  k.setBaseNote(k.baseNote());
  EXPECT_EQ(k.baseNote(), 63) << "the next set through the setter clamps";

  platform::PropertyBag saved;
  k.saveProperties(saved);
  // Saving writes the current state, not the bag that was loaded, so the clamped 63 appears here.
  EXPECT_EQ(saved.value("BaseNote", 36).toInt(), 63);
  EXPECT_EQ(saved.value("Velocity", 127).toInt(), 90);
  EXPECT_EQ(saved.value("ReleaseStepMs", 100).toInt(), 50);
  EXPECT_EQ(saved.value("Enabled", true).toBool(), false);
  // All ten properties still differ from their defaults, so each has an entry. A new stored
  // property, or one set to its default above, calls for a look at this number.
  EXPECT_EQ(saved.values().size(), 10u);
}

// Properties at their defaults leave no entry in the bag, so an empty bag has to load as a
// complete set of defaults. Changing a default therefore changes what previously saved keyboards
// load as.
TEST(KeyboardProperties, AllDefaultKeyboardSavesNothingAndLoadsBackTheSame) {
  KeyboardRig rig;
  PianoKeyboard& k = rig.loaded();
  platform::PropertyBag saved;
  k.saveProperties(saved);
  EXPECT_TRUE(saved.isEmpty());

  PianoKeyboard& again = rig.loaded(saved, "upper");
  EXPECT_TRUE(again.isEnabled());
  EXPECT_FALSE(again.autoMute());
  EXPECT_TRUE(again.showKeyNames());
  EXPECT_EQ(again.computerKeyBlock(), keyboard::ComputerKeyBlock::Both);
  EXPECT_EQ(again.velocity(), 127);
  EXPECT_EQ(again.transpose(), 0);
  EXPECT_EQ(again.releaseStepMs(), 100);
  EXPECT_EQ(again.channel(), 0);
  EXPECT_EQ(again.baseNote(), 36);
  EXPECT_EQ(again.instrument(), 0);
  EXPECT_EQ(again.name(), "upper");
}

// Resetting the properties gives the default values but starts no timer, while loading starts both
// release timers even from an empty bag. The poll belongs to neither; it waits for start().
TEST(KeyboardProperties, LoadingStartsTheReleaseTimersAndCreationStartsNothing) {
  KeyboardRig rig;
  PianoKeyboard& created = rig.fresh("lower");
  created.resetProperties();
  EXPECT_FALSE(created.isPolling());
  EXPECT_FALSE(created.isKeyReleaseTimerOn());
  EXPECT_FALSE(created.isNoteReleaseTimerOn());
  EXPECT_EQ(created.keyReleaseCountdown(5), 0);
  EXPECT_EQ(created.baseNote(), 36);

  PianoKeyboard& loaded = rig.loaded({}, "upper");
  EXPECT_FALSE(loaded.isPolling());
  EXPECT_TRUE(loaded.isKeyReleaseTimerOn());
  EXPECT_TRUE(loaded.isNoteReleaseTimerOn());
  // A loaded keyboard marks an idle key with kNoCountdown, whereas one that was just created still
  // holds 0 there. Code reading the countdown has to tell these two apart.
  EXPECT_EQ(loaded.keyReleaseCountdown(5), PianoKeyboard::kNoCountdown);
  EXPECT_FALSE(loaded.isStarted());
}

// Before the start, Enabled is a stored flag with no effect on the poll. Once started, the two
// move together: switching it off stops the poll and switching it on resumes it.
TEST(KeyboardProperties, EnabledSwitchesThePollOnlyOnceStarted) {
  KeyboardRig rig;
  PianoKeyboard& k = rig.loaded();
  k.setEnabled(false);
  EXPECT_FALSE(k.isPolling());
  k.start();  // enables the control and the poll whatever Enabled was
  EXPECT_TRUE(k.isEnabled());
  EXPECT_TRUE(k.isPolling());
  k.setEnabled(false);
  EXPECT_FALSE(k.isEnabled());
  EXPECT_FALSE(k.isPolling());
  k.setEnabled(true);
  EXPECT_TRUE(k.isPolling());
}

// Key names and Enabled are both on by default, so the first set of each to true changes nothing
// and is not reported. Four calls to setShowKeyNames thus give two notifications, false then true,
// and two to setEnabled give one.
TEST(KeyboardProperties, ObserversHearOnlyRealChangesOfKeyNamesAndEnabled) {
  KeyboardRig rig;
  PianoKeyboard& k = rig.loaded();
  RecordingObserver seen;
  k.addObserver(&seen);
  k.setShowKeyNames(true);
  k.setShowKeyNames(false);
  k.setShowKeyNames(false);
  k.setShowKeyNames(true);
  k.setEnabled(true);
  k.setEnabled(false);
  EXPECT_EQ(seen.logo, (std::vector<bool>{false, true}));
  EXPECT_EQ(seen.enabled, (std::vector<bool>{false}));
  k.removeObserver(&seen);
  // This is a real change, from shown to hidden, so the count staying at two proves the removal
  // worked.
  k.setShowKeyNames(false);
  EXPECT_EQ(seen.logo.size(), 2u);
}

// The keyboards send through the output their owner opened: starting them
// opens and closes nothing, and stopping one only gives its keys back.
TEST(KeyboardProperties, BothKeyboardsStartAndStopOnTheOneOpenOutputAndBothSound) {
  KeyboardRig rig;
  // A nonzero handle means the output is open. Keeping its value lets the later checks notice a
  // close followed by a reopen, which a plain test for nonzero would miss.
  const std::uint32_t opened = rig.output.handle();
  ASSERT_NE(opened, 0u);
  PianoKeyboard& lower = rig.loaded({}, "lower");
  platform::PropertyBag upperValues;
  upperValues.setValue("Channel", 1, 0);
  upperValues.setValue("Instrument", 12, 0);
  PianoKeyboard& upper = rig.loaded(upperValues, "upper");
  // The order of these two calls fixes the order of the expected messages: the lower keyboard's
  // pair on channel 0, then the upper one's on channel 1 with program 12 (0C).
  lower.start();
  upper.start();
  EXPECT_EQ(rig.output.handle(), opened);
  EXPECT_TRUE(rig.midi.closed.empty());
  EXPECT_EQ(rig.takeSent(),
            (std::vector<std::string>{"B0 00 00", "C0 00 00", "B1 00 00", "C1 0C 00"}));

  // Key 24 on the default base note 36 is note 60, or 3C, and the default velocity 127 is 7F. The
  // same key on both keyboards differs in the channel digit alone, 90 against 91.
  lower.playKey(24, 5);
  upper.playKey(24, 5);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"90 3C 7F", "91 3C 7F"}));
  EXPECT_EQ(rig.keys.listeners.size(), 1u) << "the keyboards' router listens once for both";

  lower.stop();
  EXPECT_FALSE(lower.isStarted());
  EXPECT_FALSE(lower.hearsComputerKeys());
  EXPECT_TRUE(upper.hearsComputerKeys());
  EXPECT_TRUE(lower.isPolling()) << "stopping stops no timer";
  lower.stop();  // teardown runs it again: harmless
  // This adds a further keyboard under a name already in use; the earlier one stays alive and is
  // stopped below. Stopping a keyboard that never joined the router must not take away the
  // listener the upper one still needs.
  PianoKeyboard& never = rig.loaded({}, "upper");
  never.stop();  // never started: nothing to leave
  EXPECT_EQ(rig.keys.listeners.size(), 1u);
  upper.stop();
  EXPECT_TRUE(rig.keys.listeners.empty()) << "with its last keyboard the router stops listening";
  EXPECT_EQ(rig.output.handle(), opened) << "the output is its owner's to close";
  EXPECT_TRUE(rig.midi.closed.empty());
  EXPECT_TRUE(rig.takeSent().empty()) << "stopping sends nothing: the owner ends what sounds";
}

// Pins down the order inside start(): the started flag and the poll come first, then listening for
// keys, then enabling. The exception leaves the earlier steps in place, so a caller that catches
// it holds a started, polling keyboard.
TEST(KeyboardProperties, KeyboardSourceFailureReachesTheCallerAfterThePollStarted) {
  KeyboardRig rig;
  rig.keys.listenFails = true;
  PianoKeyboard& k = rig.loaded();
  // Enabled is on by default, so it is switched off first; otherwise the check below could not
  // tell whether start() had reached its enabling step.
  k.setEnabled(false);
  EXPECT_THROW(k.start(), keyboard::KeyboardSourceError);
  EXPECT_TRUE(k.isStarted());
  EXPECT_TRUE(k.isPolling());
  EXPECT_NE(rig.output.handle(), 0u);
  EXPECT_FALSE(k.isEnabled()) << "the last step, enabling, did not happen";
  EXPECT_FALSE(k.hearsComputerKeys());
  rig.clock.advance(50);  // the poll runs without the keys and does no harm
  rig.keys.listenFails = false;
  // Scan code 30 would strike key 24 if the keyboard were listening. The source working again is
  // not enough by itself, since nothing repeats the failed attempt.
  rig.keys.press(30);
  EXPECT_FALSE(k.isKeyDown(24));
}

// Width and height are cut independently, to 10380 and 1100, so one may shrink while the other
// stays: 12000 by 900 becomes 10380 by 900. Smaller sizes pass unchanged, with no stretching and
// no fixed proportion.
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
  // Starts below zero so that a first white key at left edge 0 still counts as further right.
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
  // The 65 keys begin on a C: five octaves give 35 white and 25 black keys, and the last five
  // keys, C to E, add three white and two black.
  EXPECT_EQ(white, 38);
  EXPECT_EQ(black, 27);
  // White keys are not all equally wide, 285 here and 265 for the last one, so a position can't be
  // found by multiplying a key count by one width. The last key ends at 10095 + 265 = 10360,
  // within the largest control width.
  EXPECT_EQ(keyboard::keyRect(26), (keyboard::TwipsRect{4080, 0, 285, 1100}));
  EXPECT_EQ(keyboard::keyRect(44), (keyboard::TwipsRect{7030, 0, 165, 600}));
  EXPECT_EQ(keyboard::keyRect(64), (keyboard::TwipsRect{10095, 0, 265, 1100}));
}

}  // namespace
