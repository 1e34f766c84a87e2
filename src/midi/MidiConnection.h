// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open output of the MIDI system: the capture file, a connection to the
// built-in synthesizer, or an opened port. Closing is destroying it.
#include <cstdint>

namespace midi {

class MidiConnection {
 public:
  virtual ~MidiConnection() = default;
  // `packed` is data2 << 16 | data1 << 8 | status; false when it could not go out.
  virtual bool send(std::uint32_t packed) = 0;
};

}  // namespace midi
