// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BothKeyboardsRun.h"

#include <gtest/gtest.h>

#include "support/InstrumentRig.h"

namespace testsupport {

BothKeyboardsRun runWithBothKeyboardsAlike(InstrumentRig& rig, int limitMs) {
  BothKeyboardsRun run;
  for (int ms = 0; rig.instrument().midiFile().playing() && ms < limitMs; ++ms) {
    for (std::uint32_t packed : rig.midi.sent)
      if ((packed & 0xF0) == 0x90 && (packed >> 16 & 0x7F) > 0) ++run.noteOns[int(packed & 0x0F)];
    rig.midi.sent.clear();
    for (int key = 0; key < 65; ++key) {
      const bool lower = rig.instrument().lowerKeyboard().isKeyDown(key);
      EXPECT_EQ(lower, rig.instrument().upperKeyboard().isKeyDown(key)) << "key " << key << " at " << ms << " ms";
      run.keysLit += lower;
    }
    rig.advance(1);
  }
  return run;
}

}  // namespace testsupport
