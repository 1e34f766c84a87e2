// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeMidiSystem.h"

#include <cstdio>

midi::MidiResult FakeMidiSystem::checkDevice(std::int16_t id) {
  return answering.count(id) ? midi::kMidiOk : midi::kMidiNotAnswering;
}

int FakeMidiSystem::deviceCount() {
  ++countCalls;
  return count;
}

midi::MidiResult FakeMidiSystem::open(std::int16_t id, std::uint32_t& handle) {
  if (!answering.count(id)) return midi::kMidiNotAnswering;
  handle = open_ = nextHandle_++;
  return midi::kMidiOk;
}

midi::MidiResult FakeMidiSystem::close(std::uint32_t handle) {
  closed.push_back(handle);
  if (handle == open_) open_ = 0;
  return failClose ? midi::kMidiInvalidHandle : midi::kMidiOk;
}

midi::MidiResult FakeMidiSystem::sendShortMessage(std::uint32_t handle, std::uint32_t packed) {
  if (handle == 0 || handle != open_) return midi::kMidiInvalidHandle;
  sent.push_back(packed);
  return midi::kMidiOk;
}

void FakeMidiSystem::errorText(midi::MidiResult code, char* buffer, std::size_t size) {
  midi::standardMidiErrorText(code, buffer, size);
}

std::vector<std::string> FakeMidiSystem::sentBytes() const {
  std::vector<std::string> out;
  for (std::uint32_t m : sent) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", m & 0xFF, (m >> 8) & 0xFF, (m >> 16) & 0xFF);
    out.push_back(text);
  }
  return out;
}
