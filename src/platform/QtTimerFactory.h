// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's timers: Qt precise timers scheduled on absolute deadlines of
// the monotonic clock, so a late tick does not push every later tick back.
#include "platform/Timer.h"

namespace platform {

class QtTimerFactory : public TimerFactory {
 public:
  std::unique_ptr<Timer> createTimer(int intervalMilliseconds) override;
  std::int64_t nowMicroseconds() const override;
};

// The one factory the program uses outside tests.
QtTimerFactory& programTimers();

}  // namespace platform
