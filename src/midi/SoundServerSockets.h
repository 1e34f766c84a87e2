// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where this user's sound servers take connections, looked at without
// connecting: PulseAudio's (or pipewire-pulse's) socket, PipeWire's, the
// JACK server's and the ALSA sequencer's device. A look costs a few stat
// calls, so a silent program can look every second and try a server only
// when something there changed.
#include <string>

namespace midi {

// PulseAudio's local socket: PULSE_SERVER's "unix:PATH", else the one in
// the user's runtime folder. Empty when the server is elsewhere (tcp:) or
// no runtime folder is known: then only connecting tells.
std::string pulseSocketPath();

// Which of the sockets are there, and which file each is: a server that
// starts (or starts again, making its socket anew) changes it.
std::string soundServerSockets();
// The same of the JACK server's socket alone: a JACK server that comes takes
// the own JACK ports.
std::string jackServerSocket();

}  // namespace midi
