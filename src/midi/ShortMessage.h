// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of a packed short message and how many of them MIDI carries.
#include <cstddef>
#include <cstdint>

namespace midi {

struct ShortMessage {
  std::uint8_t status;
  std::uint8_t data1;
  std::uint8_t data2;
};

ShortMessage unpackShortMessage(std::uint32_t packed);

// Bytes on the wire for this status: 3 for most channel messages, 2 for
// program change and channel pressure, 1..3 for system messages; 0 where a
// short message cannot stand alone (data byte, system exclusive).
std::size_t shortMessageLength(std::uint8_t status);

}  // namespace midi
