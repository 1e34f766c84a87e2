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

  const std::int16_t a = toInt16(product(source.next(), 3.0f));  // 0..3
  const float interval = product(product(source.next(), 500.0f), static_cast<float>(a)) + 1.0f;

  const std::int16_t b = toInt16(product(source.next(), 5.0f));  // 0..5
  const float r4 = source.next();
  const float d = b >= 1 ? product(r4, 14.0f) - 7.0f : product(r4, 44.0f) - 22.0f;

  RandomStep step{};
  step.intervalMs = static_cast<std::int32_t>(std::nearbyint(interval));
  step.keyIndex = static_cast<std::int16_t>(toInt16(d) + 36);
  step.nTime = nTimeForInterval(step.intervalMs);
  return step;
}

std::int16_t nTimeForInterval(std::int32_t intervalMs) {
  const double ticks = intervalMs / 10.0;
  return static_cast<std::int16_t>(std::nearbyint(ticks));
}

}  // namespace song
