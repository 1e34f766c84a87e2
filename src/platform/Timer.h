// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A millisecond timer as the program relies on it: it ticks about every
// interval while enabled; switching it off and on again starts its interval
// afresh; an interval of 0 (or less) delivers no ticks. Every timer of the
// program comes from a TimerFactory, so tests can run time by hand.
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Timer {
 public:
  virtual ~Timer() = default;

  // Changing the interval of an enabled timer restarts its interval.
  virtual void setInterval(int milliseconds) = 0;
  virtual int interval() const = 0;
  // Off -> on starts the interval afresh; on -> on changes nothing.
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
  // While a tick runs: the moment it was due, in microseconds of the
  // factory's clock. A tick delivered late (the event loop was busy) says
  // when it stands for.
  virtual std::int64_t tickDueMicroseconds() const = 0;

  // For an owner whose ticks would find nothing to do until something wakes
  // it: a suspended timer delivers no ticks (it stays enabled); resumeTicks()
  // goes on with the next deadline of the same rhythm not yet past, as if the
  // ticks left out had run. Switching the timer off or on, or changing its
  // interval, ends a suspension. Timers that cannot suspend go on ticking.
  virtual void suspendTicks() {}
  virtual void resumeTicks() {}
  // Suspends until the first deadline of the rhythm at or after `microseconds`
  // (on the factory's clock), when the timer resumes by itself.
  virtual void suspendTicksUntil(std::int64_t microseconds) { (void)microseconds; }
  // How many deadlines of the rhythm went by undelivered (while suspended)
  // since the last time this was asked; asking forgets them. Inside a tick,
  // those before it.
  virtual int takeTicksLeftOut() { return 0; }

  void setTickHandler(std::function<void()> handler) { onTick_ = std::move(handler); }

 protected:
  void fire() {
    if (onTick_) onTick_();
  }

 private:
  std::function<void()> onTick_;
};

class TimerFactory {
 public:
  virtual ~TimerFactory() = default;
  // A new timer, switched off.
  virtual std::unique_ptr<Timer> createTimer(int intervalMilliseconds) = 0;
  // Monotonic time in microseconds, on the same clock the timers run on.
  virtual std::int64_t nowMicroseconds() const = 0;
};

}  // namespace platform
