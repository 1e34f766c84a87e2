// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI output ports of the system, as RtMidi sees them: the ALSA
// sequencer's first, then JACK's. Neither needs to be there; without them
// the list is just shorter. Tastiva's own ports are not among them.
#include <memory>
#include <string>
#include <vector>

#include "midi/MidiConnection.h"

namespace midi {

enum class MidiPortSystem { Alsa, Jack };

struct MidiPort {
  MidiPortSystem system;
  std::string name;  // as RtMidi names it, e.g. "midi-monitor:input"
  bool operator==(const MidiPort&) const = default;
};

std::vector<MidiPort> listMidiPorts();

// Opens the port of that system with that name; nullptr when it is gone or
// will not open. Ports are found by name, not number: numbers shift as
// other programs come and go.
std::unique_ptr<MidiConnection> openMidiPort(const MidiPort& port);

}  // namespace midi
