// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one wake-up a second while it is idle: on each new second
// of the time of day it tells its listeners, in the order they were added
// (the output supervisor's look, then the window's clock), all in the same
// wake-up. Between the seconds its timer rests, so the idle program wakes
// once a second, within one tick of 10 ms after the second begins.
#include <QTime>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Timer;
class TimerFactory;

class SecondTicker {
 public:
  static constexpr int kResolutionMs = 10;  // how soon after the second the listeners hear it

  using TimeOfDay = std::function<QTime()>;
  // `timeOfDay` gives the time the seconds are counted on (the system's
  // clock when empty). The first second told is the one after this one.
  explicit SecondTicker(TimerFactory& timers, TimeOfDay timeOfDay = {});
  ~SecondTicker();
  SecondTicker(const SecondTicker&) = delete;
  SecondTicker& operator=(const SecondTicker&) = delete;

  // The listener must outlive the ticker, or the ticker's last second.
  void addListener(std::function<void(QTime now)> listener);
  QTime now() const;

 private:
  void tick();
  void restUntilNextSecond(QTime now);

  TimerFactory& timers_;
  TimeOfDay timeOfDay_;
  std::unique_ptr<Timer> timer_;
  int second_ = -1;  // the second of the day last told
  std::vector<std::function<void(QTime)>> listeners_;
};

}  // namespace platform
