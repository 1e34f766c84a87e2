// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the instrument is doing, as one value, and the one table that says
// which buttons each mode offers and which of them are lit. The random
// player and the lock run beside every mode, so they are no modes of their own.
#include "instrument/Controls.h"

namespace instrument {

enum class Mode {
  Idle,
  AskingSongName,  // the record button was clicked: the prompt waits for the song's names
  Recording,
  Playing,
};

// What besides the mode lights a button.
struct Switches {
  bool locked = false;    // the player keeps its setting records from the panel
  bool autoMute = false;  // the auto-mute the panel shows
};

struct ButtonState {
  bool enabled = true;
  bool lit = false;

  friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

// While the prompt is up only the lock and the random player can be used; a
// recording cannot play, save or open the song file it writes; a playback
// cannot record over the file it reads.
inline constexpr ButtonState buttonStateIn(Mode mode, Switches switches, Button button) {
  bool enabled = true;
  switch (mode) {
    case Mode::Idle: break;
    case Mode::AskingSongName: enabled = button == Button::Lock || button == Button::Random; break;
    case Mode::Recording: enabled = button != Button::Play && button != Button::Save && button != Button::Open; break;
    case Mode::Playing: enabled = button != Button::Record; break;
  }
  bool lit = false;
  switch (button) {
    case Button::Record: lit = mode == Mode::Recording; break;
    case Button::Lock: lit = switches.locked; break;
    case Button::AutoMute: lit = switches.autoMute; break;
    default: break;
  }
  return {enabled, lit};
}

}  // namespace instrument
