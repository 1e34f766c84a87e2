// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound panel's knobs under the mouse, in twips: where each knob's top
// stands for the value the panel shows, and a drag that moves it from where
// it was grabbed. Only every fifth move (of either knob, with or without a
// button held) acts; a move without a grab applies the knob's value again.
#include <cstdint>

#include "instrument/Controls.h"

namespace instrument {
class Instrument;
}

namespace window {

class KnobDrags {
 public:
  explicit KnobDrags(instrument::Instrument& instrument) : instrument_(instrument) {}

  // y is the pointer's position within the knob, in twips from its top.
  void pressed(instrument::Knob knob, double y);
  void moved(instrument::Knob knob, double y);
  void released(instrument::Knob knob);

  // The knob's top edge on the panel, in twips.
  double top(instrument::Knob knob) const;

 private:
  instrument::Instrument& instrument_;
  double grabOffset_ = 0;  // 0: not grabbed (no press, or one on the knob's very top row)
  std::int16_t movesSkipped_ = 0;
};

}  // namespace window
