// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/ShortMessage.h"

namespace midi {

// Splits a packed message with the status in the lowest byte, so 0x643C90 gives 0x90, 0x3C and
// 0x64; shortMessageLength() tells from the status how many of them count.
ShortMessage unpackShortMessage(std::uint32_t packed) {
  return {std::uint8_t(packed & 0xFF), std::uint8_t((packed >> 8) & 0xFF),
          std::uint8_t((packed >> 16) & 0xFF)};
}

std::size_t shortMessageLength(std::uint8_t status) {
  if (status < 0x80) return 0;
  // The low four bits are the channel: 0xC5 matches 0xC0.
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 2;
    case 0xF0: break;
    default: return 3;
  }
  switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    case 0xF0:
    case 0xF7: return 0;
    default: return 1;  // tune request, real-time messages; undefined ones too
  }
}

}  // namespace midi
