// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/KnobDrags.h"

#include <algorithm>
#include <cmath>

#include "instrument/Instrument.h"
#include "window/KnobScale.h"
namespace window {

using instrument::Knob;

void KnobDrags::pressed(Knob, double y) { grabOffset_ = y; }

void KnobDrags::released(Knob) { grabOffset_ = 0; }

void KnobDrags::moved(Knob knob, double y) {
  ++movesSkipped_;
  if (movesSkipped_ < 5) return;
  movesSkipped_ = 0;
  double to = top(knob);
  // y counts from the knob's own top, so y - grabOffset_ is the pointer's shift since the grab:
  // with the octave top at 840 (base note 24), grabbed at 100 and now at 250, the result is 990,
  // which rounds to base note 12.
  if (grabOffset_ != 0) to = std::clamp(std::nearbyint(to + y - grabOffset_), knobscale::kTopMin, knobscale::kTopMax);
  if (knob == Knob::Octave)
    instrument_.panel().applyBaseNote(knobscale::baseNoteAt(to));
  else
    instrument_.panel().applyVelocity(knobscale::velocityAt(to));
}

// No position is kept between moves: each one starts from the value the panel holds.
double KnobDrags::top(Knob knob) const {
  const instrument::PanelState& panel = instrument_.panel().state();
  return knob == Knob::Octave ? knobscale::octaveTop(panel.baseNote) : knobscale::volumeTop(panel.velocity);
}

}  // namespace window
