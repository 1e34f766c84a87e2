// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MonotonicClock.h"

#include <chrono>

namespace platform {

// Reads steady_clock, which never runs backwards, cut to whole microseconds; only differences
// between readings mean anything.
std::int64_t monotonicMicroseconds() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
