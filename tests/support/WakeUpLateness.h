// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The machine's own lateness in waking a thread, measured beside a test
// that bounds how soon the real program answers: a loaded machine's
// scheduling delays then do not count against the program, while an idle
// machine keeps the bound tight. The same measure and bound as
// tests/cli/wake_up_lateness.py (whose help says why), for tests in C++.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace testsupport {

class WakeUpLateness {
 public:
  // Wakes on absolute deadlines `period` apart until destroyed.
  explicit WakeUpLateness(std::chrono::microseconds period = std::chrono::milliseconds(2));
  ~WakeUpLateness();
  WakeUpLateness(const WakeUpLateness&) = delete;
  WakeUpLateness& operator=(const WakeUpLateness&) = delete;

  // The latest wake-up so far, in microseconds past its deadline.
  std::int64_t worstMicroseconds() const { return worst_.load(std::memory_order_relaxed); }
  // A bound on the program's answer: `limit` on an idle machine, and three
  // wake-ups as late as this machine's worst meanwhile (its input's thread,
  // and the window thread behind a paint that waits for the X server).
  std::int64_t boundMicroseconds(std::int64_t limit) const { return limit + 3 * worstMicroseconds(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> worst_{0};
  std::thread thread_;
};

}  // namespace testsupport
