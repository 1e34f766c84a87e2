// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the sound panel shows, as values: the two lists' entries, the values
// the octave and volume knobs stand at and the auto-mute button. Mostly the
// active keyboard's settings, but not always: the knobs keep a value the
// keyboard clamped (velocity 128) or one a song's playback set, and the
// panel follows a keyboard switch of the player only where it is told to.
#include <cstdint>

namespace instrument {

struct PanelState {
  int transposeChoice = -1;  // the key list's entry, -1 before the first
  int instrumentChoice = -1;
  std::int16_t baseNote = 36;   // the octave knob
  std::int16_t velocity = 128;  // the volume knob: at its top before any change
  bool autoMute = false;
};

}  // namespace instrument
