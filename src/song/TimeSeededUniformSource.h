// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random player's generator: uniform single-precision numbers in [0, 1),
// re-seeded from the time of day at every tick. A new seed is mixed into the
// state rather than replacing it, so two ticks within the clock's resolution
// (a float of seconds near midnight's end moves in steps of 1/128 s) still
// draw different numbers.
#include <cstdint>

#include "song/RandomDraws.h"

namespace song {

class TimeSeededUniformSource : public UniformSource {
 public:
  float next() override;
  void reseed(float secondsSinceMidnight) override;

 private:
  std::uint64_t state_ = 0x853C49E6748FEA9BULL;
};

// The time of day in seconds since midnight, with fraction, single precision.
float secondsSinceMidnight();

}  // namespace song
