// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the sound panel's two knobs stand, in twips: each travels up and
// down its own track with its top edge between knobscale::kTopMin and
// kTopMax. The panel places the knobs here and the background draws their
// tracks beneath them.
#include "instrument/Controls.h"
#include "window/KnobScale.h"

namespace window::knobplaces {

inline constexpr double kWidth = 165;
inline constexpr double kHeight = 285;
inline constexpr double kTravelTop = knobscale::kTopMin;
inline constexpr double kTravelBottom = knobscale::kTopMax;
inline constexpr double kOctaveLeft = 8190;
inline constexpr double kVolumeLeft = 8690;

constexpr double leftOf(instrument::Knob knob) {
  return knob == instrument::Knob::Octave ? kOctaveLeft : kVolumeLeft;
}

}  // namespace window::knobplaces
