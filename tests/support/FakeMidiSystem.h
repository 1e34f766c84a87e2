// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A MIDI output system for tests: chosen devices answer, every message sent
// on an open handle is kept.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "midi/MidiOutputSystem.h"

// "90 3C 7F": the status and both data bytes, as the capture file writes them.
std::string messageText(const midi::Message& message);

class FakeMidiSystem : public midi::MidiOutputSystem {
 public:
  std::set<int> answering{-1};
  int count = 1;
  bool failClose = false;
  int countCalls = 0;
  std::vector<midi::Message> sent;
  std::vector<std::uint32_t> closed;

  midi::MidiResult checkDevice(std::int16_t id) override;
  int deviceCount() override;
  midi::MidiResult open(std::int16_t id, std::uint32_t& handle) override;
  midi::MidiResult close(std::uint32_t handle) override;
  midi::MidiResult send(std::uint32_t handle, const midi::Message& message) override;

  // The messages sent so far as "90 3C 7F" strings.
  std::vector<std::string> sentBytes() const;

 private:
  std::uint32_t nextHandle_ = 100;
  std::uint32_t open_ = 0;
};
