// SPDX-License-Identifier: GPL-3.0-or-later
// The application's computer keyboard tells every change as the key event
// arrives, and the key router hands it on at once, not at the keyboards' next
// 5 ms tick; a key held into a keyboard's enabling is struck at its first tick
// after; the auto-repeat pair's short wait never holds a real release longer
// than its grace; a flood of key events loses nothing; a handler that lets key
// events in does not have them handed on inside itself; a key held while the
// focus goes is let up at once and its note still ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "instrument/KeyboardToOutput.h"
#include "keyboard/KeyRouter.h"
#include "platform/ApplicationKeyState.h"
#include "support/KeyboardRig.h"

using keyboard::PianoKeyboard;

namespace {

// The lower and the upper keyboard on one output, as the window has them.
struct KeyboardPair {
  KeyboardPair(platform::ManualClock& clock, platform::ComputerKeys& keys, platform::MouseButtonEvents& mouse)
      : router(keys),
        lower("lower", clock, router, mouse),
        upper("upper", clock, router, mouse),
        lowerSound(lower, output),
        upperSound(upper, output) {
    output.open(midi::kDefaultOutput);  // as its owner in the program opens it
    for (PianoKeyboard* k : {&lower, &upper}) {
      k->loadProperties({});
      k->setKeyStruckHandler([this, k, &clock](std::int16_t& key) {
        strikes.push_back(k->name().toStdString() + ":" + std::to_string(key));
        times.push_back(clock.nowMilliseconds());
      });
    }
    lower.setComputerKeyBlock(keyboard::ComputerKeyBlock::Main);
    upper.setComputerKeyBlock(keyboard::ComputerKeyBlock::Keypad);
    upper.setChannel(1);
    lower.start();
    upper.start();
  }
  // Notes with a note-on and no note-off after it.
  int hangingNotes() const {
    std::map<std::string, int> open;
    for (const std::string& m : midi.sentBytes()) {
      const std::string note = m.substr(1, 1) + m.substr(2, 3);
      if (m[0] == '9' && m.substr(6) != "00") ++open[note];
      if (m[0] == '8' || (m[0] == '9' && m.substr(6) == "00")) open[note] = 0;
    }
    int hanging = 0;
    for (const auto& [note, count] : open) hanging += count > 0;
    return hanging;
  }

  FakeMidiSystem midi;
  midi::MidiOutput output{midi};
  keyboard::KeyRouter router;
  PianoKeyboard lower, upper;
  instrument::KeyboardToOutput lowerSound, upperSound;
  std::vector<std::string> strikes;
  std::vector<std::int64_t> times;
};

class KeysAtOnce : public ::testing::Test {
 protected:
  void SetUp() override { window.show(); }

  void key(QEvent::Type type, std::uint32_t xkbKeycode, std::uint64_t timestamp = 0, bool autoRepeat = false) {
    QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, xkbKeycode, 0, 0, {}, autoRepeat);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }
  void press(std::uint32_t keycode, std::uint64_t timestamp = 0) { key(QEvent::KeyPress, keycode, timestamp); }
  void release(std::uint32_t keycode, std::uint64_t timestamp = 0) { key(QEvent::KeyRelease, keycode, timestamp); }
  static void loseFocus() {
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
  }

  platform::ManualClock clock;
  FakeMouseButtons mouse;
  platform::ApplicationKeyState table{clock};
  QWidget window;
};

TEST_F(KeysAtOnce, EachKeyStrikesInTheMillisecondOfItsEvent) {
  KeyboardPair immediate(clock, table, mouse);

  // Millisecond, event: keys of both blocks held alone and overlapping, the
  // space bar, a key struck again, keys pressed while the lower keyboard is
  // disabled (as during a song) and held into its enabling.
  const std::vector<std::pair<int, std::function<void()>>> script{
      {3, [&] { press(38); }},     {21, [&] { release(38); }},   {40, [&] { press(80); }},
      {52, [&] { press(39); }},    {61, [&] { release(80); }},   {77, [&] { release(39); }},
      {90, [&] { press(65); }},    {98, [&] { release(65); }},   {120, [&] { press(38); }},
      {140, [&] { release(38); }}, {151, [&] { press(38); }},    {170, [&] { release(38); }},
      {201, [&] { press(116); }},  {233, [&] { press(40); }},    {247, [&] { release(116); }},
      {260, [&] { release(40); }},
      {300, [&] { immediate.lower.setEnabled(false); }},
      {302, [&] { press(41); }},   {318, [&] { press(42); }},    {330, [&] { release(41); }},
      {340, [&] { immediate.lower.setEnabled(true); }},
      {366, [&] { release(42); }},
  };
  std::size_t next = 0;
  for (int ms = 0; ms < 1800; ++ms) {
    while (next < script.size() && script[next].first == ms) script[next++].second();
    clock.advance(1);
  }
  EXPECT_EQ(immediate.strikes, (std::vector<std::string>{"lower:24", "upper:36", "lower:26", "lower:24", "lower:24",
                                                         "upper:14", "lower:28", "lower:31"}));
  // The space bar's 65 note-offs, three pedals up and All Notes Off, on each
  // keyboard's channel, after the notes struck before it.
  const std::vector<std::string> sent = immediate.midi.sentBytes();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "B0 7B 00"), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "B1 7B 00"), 1);
  // At once: in the millisecond of the key event. The key held into the
  // enabling is struck on the first tick after.
  EXPECT_EQ(immediate.times, (std::vector<std::int64_t>{3, 40, 52, 120, 151, 201, 233, 345}));
  EXPECT_EQ(immediate.hangingNotes(), 0);
  for (PianoKeyboard* k : {&immediate.lower, &immediate.upper})
    for (int i = 0; i < keyboard::kKeyCount; ++i) EXPECT_FALSE(k->isKeyDown(i)) << i;
}

// X sends a held key's auto-repeat as a release and a press with one
// timestamp; the release waits for its press at most 3 ms. Times are
// milliseconds after the key went down (timestamps in ms as X gives them).
TEST_F(KeysAtOnce, ARepeatPairIsIgnoredAndARealReleaseWaitsNoLongerThanItsGrace) {
  struct Case {
    const char* what;
    std::vector<std::tuple<int, QEvent::Type, std::uint32_t, std::uint64_t>> events;  // ms, type, keycode, stamp
    std::vector<std::int64_t> strikes;                                          // ms of each strike
    std::vector<std::pair<int, int>> upAt;  // (ms, key): the key is drawn up from that ms, and down before it
  };
  const auto P = QEvent::KeyPress;
  const auto R = QEvent::KeyRelease;
  const Case cases[] = {
      {"a repeat pair whose press comes 2 ms late", {{0, P, 38, 100}, {10, R, 38, 110}, {12, P, 38, 110}}, {0}, {}},
      {"a lone release", {{0, P, 38, 100}, {10, R, 38, 110}}, {0}, {{13, 24}}},
      {"a new strike 1 ms after a release", {{0, P, 38, 100}, {10, R, 38, 110}, {11, P, 38, 111}}, {0, 11}, {}},
      {"two releases 1 ms apart",
       {{0, P, 38, 100}, {0, P, 40, 100}, {10, R, 38, 110}, {11, R, 40, 111}},
       {0, 0},
       {{13, 24}, {14, 28}}},
      {"a release after a tap's", {{0, P, 38, 100}, {1, R, 38, 101}, {2, P, 39, 102}, {3, R, 39, 103}}, {0, 2},
       {{4, 24}, {6, 26}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyboardPair pair(clock, table, mouse);
    const std::int64_t start = clock.nowMilliseconds();
    std::map<int, std::int64_t> firstUp;  // key -> first ms drawn up after its strike
    std::size_t next = 0;
    for (int ms = 0; ms <= 30; ++ms) {
      while (next < c.events.size() && std::get<0>(c.events[next]) == ms) {
        const auto& [at, type, keycode, stamp] = c.events[next++];
        key(type, keycode, stamp);
      }
      for (int k : {24, 26, 28})
        if (!pair.lower.isKeyDown(k) && !firstUp.count(k) && std::count(pair.strikes.begin(), pair.strikes.end(),
                                                                         "lower:" + std::to_string(k)))
          firstUp[k] = ms;
      clock.advance(1);
    }
    std::vector<std::int64_t> strikes;
    for (std::int64_t t : pair.times) strikes.push_back(t - start);
    EXPECT_EQ(strikes, c.strikes);
    for (const auto& [ms, k] : c.upAt) EXPECT_EQ(firstUp[k], ms) << "key " << k;
    if (c.upAt.empty()) {
      EXPECT_TRUE(firstUp.empty()) << "no key drawn up in a millisecond's look";
    }
    loseFocus();
    clock.advance(1200);
  }
}

TEST_F(KeysAtOnce, AFloodOfKeyEventsLosesNothingAndLeavesNothingSounding) {
  KeyboardPair pair(clock, table, mouse);
  pair.lower.setAutoMute(true);
  // 2,000 keys a second for 5 s, as fast typing or a tool sends them: two
  // taps each millisecond, some keys typed twice in a row, both blocks.
  // A cycle of 16, so that every key typed twice in a row is typed again in
  // the next millisecond: within one, X's timestamps could not tell it from
  // an auto-repeat pair.
  const std::uint32_t keycodes[] = {38, 39, 40, 41, 41, 79, 80, 81, 81, 42, 43, 44, 44, 83, 82, 45};
  std::uint64_t stamp = 1000;
  for (int i = 0; i < 10'000; ++i) {
    const std::uint32_t code = keycodes[std::size_t(i) % std::size(keycodes)];
    press(code, stamp);
    release(code, stamp);  // X stamps in whole milliseconds: a press and release can share one
    if (i % 2) {
      clock.advance(1);
      ++stamp;
    }
  }
  clock.advance(1200);
  ASSERT_EQ(pair.strikes.size(), 10'000u) << "every key struck";
  std::map<std::string, int> perKey;
  for (const std::string& s : pair.strikes) ++perKey[s];
  EXPECT_EQ(perKey["lower:29"], 10'000 / 16 * 2) << "a key typed twice in a row, struck twice";
  EXPECT_EQ(pair.hangingNotes(), 0);
  for (PianoKeyboard* k : {&pair.lower, &pair.upper})
    for (int i = 0; i < keyboard::kKeyCount; ++i) EXPECT_FALSE(k->isKeyDown(i)) << k->name().toStdString() << i;
}

TEST_F(KeysAtOnce, AHandlerThatLetsKeyEventsInDoesNotHaveThemHandedOnInsideItself) {
  KeyboardPair pair(clock, table, mouse);
  int depth = 0, deepest = 0;
  bool letIn = true;
  pair.lower.setKeyStruckHandler([&](std::int16_t& key) {
    ++depth;
    deepest = std::max(deepest, depth);
    pair.strikes.push_back("lower:" + std::to_string(key));
    // As if the handler ran the event loop (a message box) and more keys came.
    if (letIn) {
      letIn = false;
      press(39);
      release(38);
    }
    --depth;
  });
  press(38);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(pair.strikes, (std::vector<std::string>{"lower:24", "lower:26"})) << "the key let in was struck after";
  EXPECT_FALSE(pair.lower.isKeyDown(24));
  EXPECT_TRUE(pair.lower.isKeyDown(26));
}

TEST_F(KeysAtOnce, AKeyHeldWhileTheFocusGoesIsLetUpAtOnceAndItsNoteEnds) {
  KeyboardPair pair(clock, table, mouse);
  press(38, 100);
  press(80, 100);
  clock.advance(20);
  ASSERT_TRUE(pair.lower.isKeyDown(24) && pair.upper.isKeyDown(36));
  loseFocus();  // the releases never come
  EXPECT_FALSE(pair.lower.isKeyDown(24)) << "without waiting for a tick";
  EXPECT_FALSE(pair.upper.isKeyDown(36));
  clock.advance(1200);
  EXPECT_EQ(pair.hangingNotes(), 0);
  press(38, 1500);  // back in the window, the same key strikes again
  EXPECT_EQ(pair.strikes, (std::vector<std::string>{"lower:24", "upper:36", "lower:24"}));
}

}  // namespace
