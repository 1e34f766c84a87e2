#include "support/FakeMidiSystem.h"

#include <cstdio>

platform::MidiResult FakeMidiSystem::deviceCapabilities(std::int16_t id) {
  return answering.count(id) ? platform::kMidiOk : platform::kMidiNotAnswering;
}

int FakeMidiSystem::deviceCount() {
  ++countCalls;
  return count;
}

platform::MidiResult FakeMidiSystem::open(std::int16_t id, std::uint32_t& handle) {
  if (!answering.count(id)) return platform::kMidiNotAnswering;
  handle = open_ = nextHandle_++;
  return platform::kMidiOk;
}

platform::MidiResult FakeMidiSystem::close(std::uint32_t handle) {
  closed.push_back(handle);
  if (handle == open_) open_ = 0;
  return failClose ? platform::kMidiInvalidHandle : platform::kMidiOk;
}

platform::MidiResult FakeMidiSystem::shortMessage(std::uint32_t handle, std::uint32_t packed) {
  if (handle == 0 || handle != open_) return platform::kMidiInvalidHandle;
  sent.push_back(packed);
  return platform::kMidiOk;
}

void FakeMidiSystem::errorText(platform::MidiResult code, char* buffer, std::size_t size) {
  ++errorTextCalls;
  platform::standardMidiErrorText(code, buffer, size);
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
