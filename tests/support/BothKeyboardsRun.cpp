// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BothKeyboardsRun.h"

#include <gtest/gtest.h>

#include "support/InstrumentRig.h"

namespace testsupport {

// Steps the rig 1 ms at a time, tallying the note-ons sent since the last look and comparing keys
// 0 to 64 of the two keyboards.
BothKeyboardsRun runWithBothKeyboardsAlike(InstrumentRig& rig, int limitMs) {
  BothKeyboardsRun run;
  for (int ms = 0; rig.instrument().midiFile().playing() && ms < limitMs; ++ms) {
    for (const midi::Message& m : rig.midi.sent)
      if (m.startsNote()) ++run.noteOns[m.channel()];
    // Emptied once counted, or the next millisecond would count the same messages again.
    rig.midi.sent.clear();
    for (int key = 0; key < 65; ++key) {
      const bool lower = rig.instrument().lowerKeyboard().isKeyDown(key);
      EXPECT_EQ(lower, rig.instrument().upperKeyboard().isKeyDown(key)) << "key " << key << " at " << ms << " ms";
      // Adds 1 per lit key and look: two keys lit for 10 looks add 20.
      run.keysLit += lower;
    }
    rig.advance(1);
  }
  return run;
}

}  // namespace testsupport
