// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI output service of the operating system, as the program uses it:
// ask whether an output answers, list the ports, open, close and send one
// message. Every call says how it ended (MidiResult). Outputs are chosen by
// name, never by their place in the list, which shifts as other programs come
// and go; kDefaultOutput names the default output.
#include <cstdint>
#include <string>
#include <vector>

#include "midi/Message.h"

namespace midi {

// How a call to the system's MIDI outputs ended.
enum class MidiResult {
  Ok,
  NoSuchPort,     // no output of that name is there to open
  NotAnswering,   // the output does not answer
  InvalidHandle,  // no output is open under that handle
  SendFailed,     // the message could not be sent
};

// The default output: the device-choice order's first that answers. No port
// has an empty name.
inline const std::string kDefaultOutput;

class MidiOutputSystem {
 public:
  virtual ~MidiOutputSystem() = default;

  // MidiResult::Ok when the port (or the default output) answers.
  virtual MidiResult check(const std::string& port) = 0;
  // The ports there are now, by name, in the system's order.
  virtual std::vector<std::string> portNames() = 0;
  // On success writes a non-zero handle.
  virtual MidiResult open(const std::string& port, std::uint32_t& handle) = 0;
  virtual MidiResult close(std::uint32_t handle) = 0;
  virtual MidiResult send(std::uint32_t handle, const Message& message) = 0;
};

}  // namespace midi
