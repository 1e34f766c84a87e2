// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a knob of the sound panel stands for a value, and which value a
// knob's place stands for. Places are the knob's top edge in twips, from
// 360 (highest) to 1320 (lowest); a value beyond the travel puts it beyond.
#include <cmath>
#include <cstdint>

namespace window {

namespace knobscale {

inline constexpr double kTopMin = 360;
inline constexpr double kTopMax = 1320;

// Four octaves above base note 0 at the top, 240 twips an octave.
inline double octaveTop(double baseNote) { return (4 - baseNote / 12) * 240 + kTopMin; }
inline std::int16_t baseNoteAt(double top) {
  return static_cast<std::int16_t>(12 * std::nearbyint(4 - (top - kTopMin) / 240));
}

// Velocity 128 at the top, 7.5 twips a step.
inline double volumeTop(double velocity) { return (128 - velocity) * 7.5 + kTopMin; }
inline std::int16_t velocityAt(double top) {
  return static_cast<std::int16_t>(std::nearbyint(128 - (top - kTopMin) / 7.5));
}

}  // namespace knobscale

}  // namespace window
