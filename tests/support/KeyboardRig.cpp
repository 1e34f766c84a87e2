// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/KeyboardRig.h"

#include <cstdio>

// Formats note messages as upper-case hex text; channels count from 0, so noteOnBytes(2, 60, 100)
// gives "92 3C 64".
std::string noteOnBytes(int channel, int note, int velocity) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X", 0x90 + channel, note, velocity);
  return text;
}

std::string noteOffBytes(int channel, int note) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X 00", 0x80 + channel, note);
  return text;
}
