// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/RecordingMidiSystem.h"

namespace songexport {

RecordingMidiSystem::RecordingMidiSystem(std::function<std::int64_t()> now) : now_(std::move(now)) {}

midi::MidiResult RecordingMidiSystem::checkDevice(std::int16_t deviceId) {
  return deviceId == midi::kDefaultDevice ? midi::MidiResult::Ok : midi::MidiResult::BadDevice;
}

int RecordingMidiSystem::deviceCount() { return 0; }

midi::MidiResult RecordingMidiSystem::open(std::int16_t deviceId, std::uint32_t& handle) {
  if (deviceId != -1) return midi::MidiResult::BadDevice;
  // Both keyboards open the output in turn; the second handle replaces the first.
  handle = open_ = nextHandle_++;
  return midi::MidiResult::Ok;
}

midi::MidiResult RecordingMidiSystem::close(std::uint32_t handle) {
  if (handle == 0 || handle != open_) return midi::MidiResult::InvalidHandle;
  open_ = 0;
  return midi::MidiResult::Ok;
}

midi::MidiResult RecordingMidiSystem::send(std::uint32_t handle, const midi::Message& message) {
  if (handle == 0 || handle != open_) return midi::MidiResult::InvalidHandle;
  messages_.push_back({now_(), message});
  return midi::MidiResult::Ok;
}

}  // namespace songexport
