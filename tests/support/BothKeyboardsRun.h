// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A MIDI file played to its end where both keyboards show the same part:
// the note-ons sent per channel, and whether the two keyboards lit alike.
#include <map>

class InstrumentRig;

namespace testsupport {

struct BothKeyboardsRun {
  std::map<int, int> noteOns;  // channel -> how many note-ons were sent
  int keysLit = 0;             // lit keys summed over the milliseconds, on each keyboard
};

// Runs the rig 1 ms at a time while the MIDI file plays (at most `limitMs`);
// a key lit on one keyboard and not on the other fails the test.
BothKeyboardsRun runWithBothKeyboardsAlike(InstrumentRig& rig, int limitMs);

}  // namespace testsupport
