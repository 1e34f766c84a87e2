// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output to Tastiva's own port, for other programs to connect to: the
// ALSA sequencer's "Tastiva output" (client "Tastiva") and JACK's
// "Tastiva:midi_out". It is there while either system takes it.
#include <memory>

#include "midi/MidiConnection.h"

namespace midi {

// How the setting midi/output names the own port. No RtMidi port has a name
// without a colon (JACK's are "client:port", ALSA's "client:port 128:0"), so
// no port can be mistaken for it, or it for a port; the parentheses tell a
// person reading Tastiva.conf that it is no port's name.
inline constexpr const char* kOwnPortChoice = "(own port)";

// Opens the ALSA port and sends to the JACK port while its client runs;
// nullptr when neither system takes them. Never opens a JACK client, so it
// cannot wait on a server: ownPortThere() opens it, off the GUI thread.
std::unique_ptr<MidiConnection> openOwnPort();
// Any thread but the GUI's (it may wait on a JACK server): whether an ALSA
// sequencer or a JACK server takes the own port now. Opens the JACK client
// when it is not open.
bool ownPortThere();

}  // namespace midi
