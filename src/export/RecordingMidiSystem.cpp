// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/RecordingMidiSystem.h"

namespace songexport {

// Stands in for a real output: messages sent through the open handle are stored with the time now_
// gives at that moment. Only one handle is valid at a time, and closing it keeps the messages.
RecordingMidiSystem::RecordingMidiSystem(std::function<std::int64_t()> now) : now_(std::move(now)) {}

midi::MidiResult RecordingMidiSystem::check(const std::string& port) {
  return port == midi::kDefaultOutput ? midi::MidiResult::Ok : midi::MidiResult::NoSuchPort;
}

std::vector<std::string> RecordingMidiSystem::portNames() { return {}; }

midi::MidiResult RecordingMidiSystem::open(const std::string& port, std::uint32_t& handle) {
  if (port != midi::kDefaultOutput) return midi::MidiResult::NoSuchPort;
  // Both keyboards open the output in turn; the second handle replaces the first.
  handle = open_ = nextHandle_++;
  return midi::MidiResult::Ok;
}

midi::MidiResult RecordingMidiSystem::close(std::uint32_t handle) {
  // Handles start at 1, so 0 in open_ means closed; without the first test, handle 0 would match
  // it.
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
