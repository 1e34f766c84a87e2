// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random player's arithmetic for one tick of its timer: the next
// interval, the key to strike and how long it is shown pressed. All of it is
// single-precision floating point on the draws, every conversion to an
// integer rounding to the nearest, ties to the even one.
#include <cstdint>

namespace song {

// Where the draws come from; tests give fixed numbers.
class UniformSource {
 public:
  virtual ~UniformSource() = default;
  // The next number, uniform in [0, 1).
  virtual float next() = 0;
  virtual void reseed(float secondsSinceMidnight) = 0;
};

struct RandomStep {
  std::int32_t intervalMs;  // the timer's next interval: 1..1501
  std::int16_t keyIndex;    // 29..43 mostly, 14..58 in about one tick of ten
  std::int16_t holdTicks;   // ticks the key is shown pressed: the interval / 10, 0..150
};

// Re-seeds the source with the time of day, then takes four draws.
RandomStep drawRandomStep(UniformSource& source, float secondsSinceMidnight);

// holdTicks for the timer's interval as read back from the timer.
std::int16_t holdTicksForInterval(std::int32_t intervalMs);

}  // namespace song
