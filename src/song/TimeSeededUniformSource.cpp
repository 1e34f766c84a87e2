// SPDX-License-Identifier: GPL-3.0-or-later
#include "song/TimeSeededUniformSource.h"

#include <QTime>
#include <bit>

namespace song {
namespace {

// splitmix64: a full-period 64-bit sequence with good mixing of its output.
std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

float TimeSeededUniformSource::next() {
  // The top 24 bits: every value k / 2^24 is exact in a float and below 1.
  return static_cast<float>(splitmix64(state_) >> 40) * 0x1.0p-24f;
}

void TimeSeededUniformSource::reseed(float secondsSinceMidnight) {
  std::uint64_t seed = state_ ^ std::bit_cast<std::uint32_t>(secondsSinceMidnight);
  state_ = splitmix64(seed);
}

float secondsSinceMidnight() {
  return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
}

}  // namespace song
