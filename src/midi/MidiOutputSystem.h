// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI output service of the operating system, as the program uses it:
// ask whether a device answers, count devices, open, close and send one
// message. Every call says how it ended (MidiResult). Device
// kDefaultDevice is the default output; 0..count-1 are the individual
// outputs.
#include <cstdint>

#include "midi/Message.h"

namespace midi {

// How a call to the system's MIDI outputs ended.
enum class MidiResult {
  Ok,
  BadDevice,      // there is no output with that number
  NotAnswering,   // the output does not answer
  InvalidHandle,  // no output is open under that handle
  SendFailed,     // the message could not be sent
};

// The default output: the device-choice order's first that answers.
constexpr std::int16_t kDefaultDevice = -1;

class MidiOutputSystem {
 public:
  virtual ~MidiOutputSystem() = default;

  // MidiResult::Ok when the device (or the default output) answers.
  virtual MidiResult checkDevice(std::int16_t deviceId) = 0;
  virtual int deviceCount() = 0;
  // On success writes a non-zero handle.
  virtual MidiResult open(std::int16_t deviceId, std::uint32_t& handle) = 0;
  virtual MidiResult close(std::uint32_t handle) = 0;
  virtual MidiResult send(std::uint32_t handle, const Message& message) = 0;
};

}  // namespace midi
