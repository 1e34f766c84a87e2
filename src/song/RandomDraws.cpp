// SPDX-License-Identifier: GPL-3.0-or-later
#include "song/RandomDraws.h"

#include <cmath>

namespace song {
namespace {

// Each product rounded to single precision by itself: a fused multiply-add
// would round once, and a tie could then fall the other way.
float product(float x, float y) {
  volatile float p = x * y;
  return p;
}

std::int16_t toInt16(float value) { return static_cast<std::int16_t>(std::nearbyint(value)); }

}  // namespace

RandomStep drawRandomStep(UniformSource& source, float secondsSinceMidnight) {
  source.reseed(secondsSinceMidnight);

  const std::int16_t intervalScale = toInt16(product(source.next(), 3.0f));  // 0..3
  const float interval = product(product(source.next(), 500.0f), static_cast<float>(intervalScale)) + 1.0f;

  // Mostly within 7 keys of key 36; when the spread draw is 0, within 22.
  const std::int16_t spreadDraw = toInt16(product(source.next(), 5.0f));  // 0..5
  const float keyDraw = source.next();
  const float offset = spreadDraw >= 1 ? product(keyDraw, 14.0f) - 7.0f : product(keyDraw, 44.0f) - 22.0f;

  RandomStep step{};
  step.intervalMs = static_cast<std::int32_t>(std::nearbyint(interval));
  step.keyIndex = static_cast<std::int16_t>(toInt16(offset) + 36);
  step.holdTicks = holdTicksForInterval(step.intervalMs);
  return step;
}

std::int16_t holdTicksForInterval(std::int32_t intervalMs) {
  const double ticks = intervalMs / 10.0;
  return static_cast<std::int16_t>(std::nearbyint(ticks));
}

}  // namespace song
