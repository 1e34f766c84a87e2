// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WakeUpLateness.h"

#include <algorithm>

namespace testsupport {

WakeUpLateness::WakeUpLateness(std::chrono::microseconds period) {
  thread_ = std::thread([this, period] {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now();
    while (!stop_.load(std::memory_order_relaxed)) {
      deadline += period;
      std::this_thread::sleep_until(deadline);
      const auto late = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - deadline).count();
      worst_.store(std::max(worst_.load(std::memory_order_relaxed), std::int64_t(late)), std::memory_order_relaxed);
      // After a stall longer than a period, the next deadline is the next one still ahead.
      if (Clock::now() > deadline + period) deadline = Clock::now();
    }
  });
}

WakeUpLateness::~WakeUpLateness() {
  stop_ = true;
  thread_.join();
}

}  // namespace testsupport
