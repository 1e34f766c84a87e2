// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI output service of the operating system, as the program uses it:
// ask whether a device answers, count devices, open, close, send one short
// message, and look up the text of a failure. Every call returns a result
// code; 0 means success. Device -1 is the default output; 0..count-1 are the
// individual outputs.
#include <cstddef>
#include <cstdint>

namespace midi {

using MidiResult = int;
constexpr MidiResult kMidiOk = 0;
// Failure codes shared by every implementation.
constexpr MidiResult kMidiBadDeviceId = 2;
constexpr MidiResult kMidiNotAnswering = 3;
constexpr MidiResult kMidiInvalidHandle = 5;
constexpr MidiResult kMidiSendFailed = 7;

class MidiOutputSystem {
 public:
  virtual ~MidiOutputSystem() = default;

  // kMidiOk when the device (or the default output, -1) answers.
  virtual MidiResult checkDevice(std::int16_t deviceId) = 0;
  virtual int deviceCount() = 0;
  // On success writes a non-zero handle.
  virtual MidiResult open(std::int16_t deviceId, std::uint32_t& handle) = 0;
  virtual MidiResult close(std::uint32_t handle) = 0;
  // `packed` is data2 << 16 | data1 << 8 | status.
  virtual MidiResult sendShortMessage(std::uint32_t handle, std::uint32_t packed) = 0;
  // Fills `buffer` (of `size` characters, terminated) with the text for `code`.
  virtual void errorText(MidiResult code, char* buffer, std::size_t size) = 0;
};

// Writes the shared text of the standard failure codes; used by every system.
void standardMidiErrorText(MidiResult code, char* buffer, std::size_t size);

}  // namespace midi
