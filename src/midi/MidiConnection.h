// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One open output of the MIDI system: the capture file, a connection to the
// built-in synthesizer, or an opened port. Closing is destroying it.
#include "midi/Message.h"

namespace midi {

class MidiConnection {
 public:
  virtual ~MidiConnection() = default;
  // False when it could not go out.
  virtual bool send(const Message& message) = 0;
};

}  // namespace midi
