// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X server's own share of a key's latency: a bare X client, one thread
// blocked on its connection, stamps each key press that XTEST sends to its
// window. What a program adds to this (Qt's reader thread handing the event
// on, then the program's own work) is the rest.
#include <vector>

namespace bench {

// Presses (and releases) `strikes` keys, the keycodes in turn, with a
// person's pauses between them; milliseconds from each XTEST request to the
// client's wake-up with the event.
std::vector<double> bareClientKeyLatenciesMs(int strikes, const std::vector<unsigned>& keycodes);

}  // namespace bench
