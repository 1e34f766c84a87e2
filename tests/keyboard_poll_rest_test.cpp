// SPDX-License-Identifier: GPL-3.0-or-later
// The poll rests while no key and no mouse button is held, when its inputs
// tell their changes: it then skips the ticks that would find nothing, and a
// change wakes it on its own 5 ms rhythm, so what it does is exactly what a
// poll that never rests does. (Both compare the key table as soon as it
// changes; tests/keyboard_immediate_poll_test.cpp compares that with a poll
// that only ticks.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ApplicationKeyState.h"
#include "support/KeyboardRig.h"

using keyboard::PianoKeyboard;

namespace {

// A left button that tells its presses and releases, and a second view of
// the same button that does not (so its reader never rests).
class TellingButton : public platform::MouseButtonState {
 public:
  bool down = false;
  bool leftButtonDown() const override { return down; }
  bool tellsChanges() const override { return true; }
  void addChangeListener(const void* owner, std::function<void()> changed) override {
    listeners.emplace_back(owner, std::move(changed));
  }
  void removeChangeListeners(const void* owner) override {
    std::erase_if(listeners, [owner](const auto& l) { return l.first == owner; });
  }
  void set(bool pressed) {
    down = pressed;
    for (const auto& l : listeners) l.second();
  }
  std::vector<std::pair<const void*, std::function<void()>>> listeners;
};

class SilentView : public platform::MouseButtonState {
 public:
  explicit SilentView(const TellingButton& b) : button_(b) {}
  bool leftButtonDown() const override { return button_.down; }

 private:
  const TellingButton& button_;
};

// Counts the reads of the application's table by each keyboard.
class CountedKeys : public platform::KeyStateSourceFactory {
 public:
  explicit CountedKeys(platform::KeyStateSourceFactory& real) : real_(real) {}
  int reads = 0;
  std::unique_ptr<platform::KeyStateSource> createKeyStateSource() override {
    return std::make_unique<Source>(real_.createKeyStateSource(), reads);
  }

 private:
  class Source : public platform::KeyStateSource {
   public:
    Source(std::unique_ptr<platform::KeyStateSource> real, int& reads) : real_(std::move(real)), reads_(reads) {}
    bool acquire() override { return real_->acquire(); }
    void unacquire() override { real_->unacquire(); }
    bool read(platform::KeyStateSnapshot& s) override {
      ++reads_;
      return real_->read(s);
    }
    bool tellsChanges() const override { return real_->tellsChanges(); }
    void setChangeListener(std::function<void()> changed) override { real_->setChangeListener(std::move(changed)); }

   private:
    std::unique_ptr<platform::KeyStateSource> real_;
    int& reads_;
  };
  platform::KeyStateSourceFactory& real_;
};

class PollRest : public ::testing::Test {
 protected:
  void SetUp() override { window.show(); }

  PianoKeyboard& start(const char* name, platform::KeyStateSourceFactory& keys, platform::MouseButtonState& mouse,
              std::vector<std::string>& log) {
    PianoKeyboard& k = *keyboards.emplace_back(std::make_unique<PianoKeyboard>(name, rig.clock, keys, mouse));
    k.loadProperties({});
    k.setKeyStruckHandler([this, &log](std::int16_t& note) {
      log.push_back(std::to_string(rig.clock.nowMilliseconds()) + " strike " + std::to_string(note));
    });
    k.start();
    return k;
  }
  void key(QEvent::Type type, std::uint32_t xkbKeycode) {
    QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, xkbKeycode, 0, 0);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }

  KeyboardRig rig;
  platform::ApplicationKeyState table;
  TellingButton button;
  SilentView silentButton{button};
  CountedKeys restingKeys{table}, steadyKeys{table};
  std::vector<std::unique_ptr<PianoKeyboard>> keyboards;  // before the inputs they read go
  QWidget window;
};

TEST_F(PollRest, ARestingPollDoesWhatAPollThatNeverRestsDoes) {
  std::vector<std::string> restingLog, steadyLog;
  PianoKeyboard& resting = start("resting", restingKeys, button, restingLog);
  PianoKeyboard& steady = start("steady", steadyKeys, silentButton, steadyLog);

  // Millisecond, what happens: keys held alone and together, the mouse
  // button held, a tap too short for the poll, a focus loss in a chord.
  const std::vector<std::pair<int, std::function<void()>>> script{
      {103, [&] { key(QEvent::KeyPress, 38); }},   {141, [&] { key(QEvent::KeyRelease, 38); }},
      {200, [&] { key(QEvent::KeyPress, 40); }},   {201, [&] { key(QEvent::KeyPress, 42); }},
      {262, [&] { key(QEvent::KeyRelease, 40); }}, {263, [&] { key(QEvent::KeyRelease, 42); }},
      {300, [&] { button.set(true); }},            {317, [&] { button.set(false); }},
      {401, [&] { key(QEvent::KeyPress, 39); }},   {403, [&] { key(QEvent::KeyRelease, 39); }},
      {500, [&] { key(QEvent::KeyPress, 43); }},   {501, [&] { key(QEvent::KeyPress, 44); }},
      {532, [&] {
         QEvent deactivate(QEvent::ApplicationDeactivate);
         QCoreApplication::sendEvent(qApp, &deactivate);
       }},
  };
  std::size_t next = 0;
  for (int ms = 1; ms <= 1600; ++ms) {
    while (next < script.size() && script[next].first == ms) script[next++].second();
    rig.clock.advance(1);
    for (auto [k, log] : {std::pair{&resting, &restingLog}, std::pair{&steady, &steadyLog}}) {
      std::string state = std::to_string(ms) + (k->isMouseUp() ? " up" : " down");
      for (int key : {24, 26, 28, 31, 33}) state += k->isKeyDown(key) ? " " + std::to_string(key) : "";
      if (log->empty() || log->back().substr(log->back().find(' ')) != state.substr(state.find(' ')))
        log->push_back(state);
    }
  }
  EXPECT_EQ(restingLog, steadyLog);
  // Six strikes, each in the millisecond of its key event (the script's
  // millisecond less one: the event comes before the clock moves on), the
  // short tap among them.
  std::vector<std::string> strikes;
  std::copy_if(steadyLog.begin(), steadyLog.end(), std::back_inserter(strikes),
               [](const std::string& l) { return l.find("strike") != std::string::npos; });
  EXPECT_EQ(strikes, (std::vector<std::string>{"102 strike 24", "199 strike 28", "200 strike 31", "400 strike 26",
                                               "499 strike 33", "500 strike 35"}));
  // Both start up; the strikes and the releases after them, the button down
  // and up, the chord let go by the focus loss.
  EXPECT_EQ(steadyLog.size(), 21u);
  // The steady poll read on its 320 ticks and once for each of the 11 changes
  // of the table; the resting one about twice per change besides.
  EXPECT_EQ(steadyKeys.reads, 320 + 11);
  EXPECT_LT(restingKeys.reads, 40 + 11);
}

TEST_F(PollRest, HeldInputsKeepItPollingAndStoppingItEndsTheRest) {
  CountedKeys& keys = restingKeys;
  std::vector<std::string> log;
  PianoKeyboard& k = start("lower", keys, button, log);
  rig.clock.advance(100);
  EXPECT_EQ(keys.reads, 1) << "rests after its first tick";

  button.set(true);
  keys.reads = 0;
  rig.clock.advance(100);
  EXPECT_EQ(keys.reads, 20) << "a held button is sampled on every tick";
  button.set(false);
  key(QEvent::KeyPress, 38);
  keys.reads = 0;
  rig.clock.advance(100);
  EXPECT_EQ(keys.reads, 20) << "so is a held key";
  key(QEvent::KeyRelease, 38);
  rig.clock.advance(100);
  keys.reads = 0;

  // Disabled and enabled again, the poll restarts its interval and rests anew.
  k.setEnabled(false);
  k.setEnabled(true);
  EXPECT_TRUE(k.isPolling());
  rig.clock.advance(100);
  EXPECT_EQ(keys.reads, 1);
  EXPECT_TRUE(k.playsScanCode(30)) << "a resting poll still plays its keys";
}

TEST(InputsTellChanges, TheKeyTableTellsEachChangeOnce) {
  QWidget window;
  window.show();
  platform::ApplicationKeyState table;
  auto source = table.createKeyStateSource();
  ASSERT_TRUE(source->acquire());
  int told = 0;
  ASSERT_TRUE(source->tellsChanges());
  source->setChangeListener([&] { ++told; });
  auto send = [&](QEvent::Type type, bool autoRepeat) {
    QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, 38, 0, 0, {}, autoRepeat);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  };
  send(QEvent::KeyPress, false);
  EXPECT_EQ(told, 1);
  send(QEvent::KeyRelease, true);  // an auto-repeat pair changes nothing
  send(QEvent::KeyPress, true);
  EXPECT_EQ(told, 1);
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_EQ(told, 2) << "the focus loss let the key go";
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_EQ(told, 2) << "nothing was down";
}

TEST(InputsTellChanges, TheToolkitButtonsTellPressesAndReleases) {
  QWidget widget;
  widget.resize(50, 50);
  widget.show();
  platform::MouseButtonState& buttons = platform::systemMouseButtons();
  ASSERT_TRUE(buttons.tellsChanges());
  int told = 0;
  const int owner = 0;
  buttons.addChangeListener(&owner, [&] { ++told; });
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove}) {
    QMouseEvent event(type, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
  }
  buttons.removeChangeListeners(&owner);
  EXPECT_EQ(told, 2) << "a press and a release; moving is no change";
}

}  // namespace
