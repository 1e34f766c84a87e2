// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Virtual time for tests, fuzzing and offline runs: advance() moves the clock
// by whole milliseconds and fires every tick that falls due, in time order
// (ticks due at the same moment fire in the order the timers were created).
#include <cstdint>
#include <vector>

#include "platform/Timer.h"

namespace platform {

class ManualClock : public TimerFactory {
 public:
  ManualClock();
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  std::unique_ptr<Timer> createTimer(int intervalMilliseconds) override;
  std::int64_t nowMicroseconds() const override { return nowMs_ * 1000; }

  std::int64_t nowMilliseconds() const { return nowMs_; }
  // Moves virtual time forward by `milliseconds`, firing due ticks on the way.
  void advance(std::int64_t milliseconds);

 private:
  class ManualTimer;
  friend class ManualTimer;
  ManualTimer* nextDue(std::int64_t until) const;

  std::int64_t nowMs_ = 0;
  std::uint64_t created_ = 0;
  bool ticking_ = false;            // inside advance(), delivering a tick
  std::uint64_t tickingOrder_ = 0;  // the creation order of its timer
  std::vector<ManualTimer*> timers_;
};

}  // namespace platform
