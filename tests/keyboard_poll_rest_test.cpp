// SPDX-License-Identifier: GPL-3.0-or-later
// The poll rests while the mouse button is up: it skips the ticks that would
// find nothing, and the button's press wakes it on its own 5 ms rhythm, so
// what it does is exactly what a poll that never rests does. Computer keys
// need no tick: they come as events. The button's state comes from the
// application's press and release events.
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

#include "keyboard/KeyRouter.h"
#include "platform/ApplicationKeyState.h"
#include "support/KeyboardRig.h"

using keyboard::PianoKeyboard;

namespace {

// The test's clock, counting the ticks of the first timer made on it (a
// keyboard's poll).
class CountedPollTicks : public platform::TimerFactory {
 public:
  explicit CountedPollTicks(platform::ManualClock& clock) : clock_(clock) {}
  int ticks = 0;
  std::unique_ptr<platform::Timer> createTimer(int interval) override {
    auto timer = std::make_unique<Counted>(clock_.createTimer(interval), first_ ? &ticks : nullptr);
    first_ = false;
    return timer;
  }
  std::int64_t nowMicroseconds() const override { return clock_.nowMicroseconds(); }

 private:
  class Counted : public platform::Timer {
   public:
    Counted(std::unique_ptr<platform::Timer> real, int* ticks) : real_(std::move(real)) {
      real_->setTickHandler([this, ticks] {
        if (ticks) ++*ticks;
        fire();
      });
    }
    void setInterval(int ms) override { real_->setInterval(ms); }
    int interval() const override { return real_->interval(); }
    void setEnabled(bool on) override { real_->setEnabled(on); }
    bool isEnabled() const override { return real_->isEnabled(); }
    std::int64_t tickDueMicroseconds() const override { return real_->tickDueMicroseconds(); }
    void suspendTicks() override { real_->suspendTicks(); }
    void resumeTicks() override { real_->resumeTicks(); }
    void suspendTicksUntil(std::int64_t us) override { real_->suspendTicksUntil(us); }
    int takeTicksLeftOut() override { return real_->takeTicksLeftOut(); }

   private:
    std::unique_ptr<platform::Timer> real_;
  };
  platform::ManualClock& clock_;
  bool first_ = true;
};

class PollRest : public ::testing::Test {
 protected:
  void SetUp() override { window.show(); }

  PianoKeyboard& start(std::vector<std::string>& log) {
    PianoKeyboard& k = *keyboards.emplace_back(std::make_unique<PianoKeyboard>("lower", pollTicks, keys, rig.mouse));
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
  CountedPollTicks pollTicks{rig.clock};
  platform::ApplicationKeyState table{rig.clock};
  keyboard::KeyRouter keys{table};
  std::vector<std::unique_ptr<PianoKeyboard>> keyboards;  // before the inputs they read go
  QWidget window;
};

TEST_F(PollRest, ARestingPollKeepsItsRhythmAndTicksOnlyWhileTheButtonIsDown) {
  std::vector<std::string> log;
  PianoKeyboard& k = start(log);

  // Millisecond, what happens: keys held alone and together, the mouse
  // button held, a tap too short for the poll, a focus loss in a chord.
  const std::vector<std::pair<int, std::function<void()>>> script{
      {103, [&] { key(QEvent::KeyPress, 38); }},   {141, [&] { key(QEvent::KeyRelease, 38); }},
      {200, [&] { key(QEvent::KeyPress, 40); }},   {201, [&] { key(QEvent::KeyPress, 42); }},
      {262, [&] { key(QEvent::KeyRelease, 40); }}, {263, [&] { key(QEvent::KeyRelease, 42); }},
      {300, [&] { rig.mouse.press(); }},           {317, [&] { rig.mouse.release(); }},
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
    std::string state = std::to_string(ms) + (k.isMouseUp() ? " up" : " down");
    for (int key : {24, 26, 28, 31, 33}) state += k.isKeyDown(key) ? " " + std::to_string(key) : "";
    if (log.empty() || log.back().substr(log.back().find(' ')) != state.substr(state.find(' ')))
      log.push_back(state);
  }
  // Six strikes, each in the millisecond of its key event (the script's
  // millisecond less one: the event comes before the clock moves on), the
  // short tap among them.
  std::vector<std::string> strikes;
  std::copy_if(log.begin(), log.end(), std::back_inserter(strikes),
               [](const std::string& l) { return l.find("strike") != std::string::npos; });
  EXPECT_EQ(strikes, (std::vector<std::string>{"102 strike 24", "199 strike 28", "200 strike 31", "400 strike 26",
                                               "499 strike 33", "500 strike 35"}));
  // The button is seen at the ticks of the 5 ms rhythm, as a poll that never
  // rests sees it: down from 300 (pressed at 299), up from 320 (released at 316).
  EXPECT_NE(std::find(log.begin(), log.end(), "300 down"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "320 up"), log.end());
  // It starts up; the strikes and the releases after them, the button down
  // and up, the chord let go by the focus loss.
  EXPECT_EQ(log.size(), 21u);
  // Its first tick, the four with the button down and the one that found
  // it up, of the 320 a poll that never rests would run.
  EXPECT_EQ(pollTicks.ticks, 6);
}

TEST_F(PollRest, AHeldButtonKeepsItPollingAndStoppingItEndsTheRest) {
  std::vector<std::string> log;
  PianoKeyboard& k = start(log);
  rig.clock.advance(100);
  EXPECT_EQ(pollTicks.ticks, 1) << "rests after its first tick";

  rig.mouse.press();
  pollTicks.ticks = 0;
  rig.clock.advance(100);
  EXPECT_EQ(pollTicks.ticks, 20) << "a held button is seen on every tick";
  rig.mouse.release();
  rig.clock.advance(5);
  key(QEvent::KeyPress, 38);
  pollTicks.ticks = 0;
  rig.clock.advance(100);
  EXPECT_EQ(pollTicks.ticks, 0) << "a held key wakes no tick";
  EXPECT_TRUE(k.isKeyDown(24));
  key(QEvent::KeyRelease, 38);
  EXPECT_FALSE(k.isKeyDown(24));
  rig.clock.advance(100);
  pollTicks.ticks = 0;

  // Disabled and enabled again, the poll restarts its interval and rests anew.
  k.setEnabled(false);
  k.setEnabled(true);
  EXPECT_TRUE(k.isPolling());
  rig.clock.advance(100);
  EXPECT_EQ(pollTicks.ticks, 1);
  EXPECT_TRUE(keys.playsScanCode(30)) << "a resting poll still plays its keys";
}

// Hears the computer keyboard: each change as "scan code down/up".
struct HeardKeys : platform::ComputerKeyListener {
  std::vector<std::string> heard;
  void computerKeyChanged(int scanCode, bool pressed) override {
    heard.push_back(std::to_string(scanCode) + (pressed ? " down" : " up"));
  }
  bool playsScanCode(int) const override { return false; }
  void computerKeysGone() override {}
};

TEST(InputsTellChanges, TheKeyTableTellsEachChangeOnce) {
  QWidget window;
  window.show();
  platform::ApplicationKeyState table;
  HeardKeys listener;
  ASSERT_TRUE(table.listen(listener));
  const auto& told = listener.heard;
  auto send = [&](QEvent::Type type, bool autoRepeat) {
    QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, 38, 0, 0, {}, autoRepeat);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  };
  send(QEvent::KeyPress, false);
  EXPECT_EQ(told, std::vector<std::string>{"30 down"});
  send(QEvent::KeyRelease, true);  // an auto-repeat pair changes nothing
  send(QEvent::KeyPress, true);
  EXPECT_EQ(told.size(), 1u);
  EXPECT_TRUE(table.isDown(30));
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_EQ(told, (std::vector<std::string>{"30 down", "30 up"})) << "the focus loss let the key go";
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_EQ(told.size(), 2u) << "nothing was down";
  table.stopListening(listener);
  send(QEvent::KeyPress, false);
  EXPECT_EQ(told.size(), 2u) << "no longer listening";
  EXPECT_TRUE(table.isDown(30));
}

TEST(InputsTellChanges, TheToolkitButtonsTellTheLeftButtonsPressesAndReleases) {
  QWidget widget;
  widget.resize(50, 50);
  widget.show();
  platform::MouseButtonEvents& buttons = platform::systemMouseButtons();
  std::vector<bool> told;
  const int owner = 0;
  buttons.addListener(&owner, [&](bool down) { told.push_back(down); });
  auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(10, 10), QPointF(10, 10), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
  };
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);  // offered to the parent too
  send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonPress, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
  buttons.removeListeners(&owner);
  send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(told, (std::vector<bool>{true, false})) << "the left button's press and release, each once";
  send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

}  // namespace
