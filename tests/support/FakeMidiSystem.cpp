// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeMidiSystem.h"

#include <cstdio>

// Stands in for a MIDI system with one current handle: open hands out a new number, send accepts
// and records messages for that number alone, and close ends it.
midi::MidiResult FakeMidiSystem::check(const std::string& port) {
  return answering.count(port) ? midi::MidiResult::Ok : midi::MidiResult::NotAnswering;
}

std::vector<std::string> FakeMidiSystem::portNames() {
  ++listCalls;
  return ports;
}

midi::MidiResult FakeMidiSystem::open(const std::string& port, std::uint32_t& handle) {
  if (!answering.count(port)) return midi::MidiResult::NotAnswering;
  // The newest handle replaces the one before: after opens that gave 100 and 101, send refuses
  // 100.
  handle = open_ = nextHandle_++;
  return midi::MidiResult::Ok;
}

midi::MidiResult FakeMidiSystem::close(std::uint32_t handle) {
  closed.push_back(handle);
  // Closing an older handle leaves the current one usable.
  if (handle == open_) open_ = 0;
  // With failClose set, the handle has still been recorded and given up.
  return failClose ? midi::MidiResult::InvalidHandle : midi::MidiResult::Ok;
}

std::string messageText(const midi::Message& m) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X", m.status(), m.data1(), m.data2());
  return text;
}

midi::MidiResult FakeMidiSystem::send(std::uint32_t handle, const midi::Message& message) {
  if (handle == 0 || handle != open_) return midi::MidiResult::InvalidHandle;
  sent.push_back(message);
  return midi::MidiResult::Ok;
}

std::vector<std::string> FakeMidiSystem::sentBytes() const {
  std::vector<std::string> out;
  for (const midi::Message& m : sent) out.push_back(messageText(m));
  return out;
}
