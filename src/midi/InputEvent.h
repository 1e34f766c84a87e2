// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the MIDI input hands on: a channel message and the way it came in,
// or word that a way's sources went (unplugged, quit, disconnected), so what
// they held can be ended. A way is one source as far as the input can tell
// them apart: JACK and the ALSA sequencer merge every connection to a port.
#include <cstdint>

#include "midi/Message.h"

namespace midi {

enum class InputSource : std::uint8_t {
  OwnJackPort,   // Tastiva:midi_in
  OwnAlsaPort,   // the ALSA sequencer's "Tastiva input"
  ChosenSource,  // the source the settings name (midi/input)
  Peer,          // Tastiva:midi_in while playing together: the other machine
};
constexpr int kInputSourceCount = 4;

struct InputEvent {
  InputSource source = InputSource::OwnJackPort;
  Message message;
  bool sourceGone = false;  // no message: the source went

  static InputEvent gone(InputSource source) { return {source, {}, true}; }
};

}  // namespace midi
