#pragma once
// A MIDI output system for tests: chosen devices answer, every message sent
// on an open handle is kept.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/midi/MidiOutputSystem.h"

class FakeMidiSystem : public platform::MidiOutputSystem {
 public:
  std::set<int> answering{-1};
  int count = 1;
  bool failClose = false;
  int countCalls = 0;
  int errorTextCalls = 0;
  std::vector<std::uint32_t> sent;
  std::vector<std::uint32_t> closed;

  platform::MidiResult deviceCapabilities(std::int16_t id) override;
  int deviceCount() override;
  platform::MidiResult open(std::int16_t id, std::uint32_t& handle) override;
  platform::MidiResult close(std::uint32_t handle) override;
  platform::MidiResult shortMessage(std::uint32_t handle, std::uint32_t packed) override;
  void errorText(platform::MidiResult code, char* buffer, std::size_t size) override;

  // The messages sent so far as "90 3C 7F" strings.
  std::vector<std::string> sentBytes() const;

 private:
  std::uint32_t nextHandle_ = 100;
  std::uint32_t open_ = 0;
};
