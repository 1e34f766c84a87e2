// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A MIDI output system for tests: chosen outputs answer, every message sent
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
  std::set<std::string> answering{midi::kDefaultOutput};
  std::vector<std::string> ports{"port A"};
  bool failClose = false;
  int listCalls = 0;
  std::vector<midi::Message> sent;
  std::vector<std::uint32_t> closed;

  midi::MidiResult check(const std::string& port) override;
  std::vector<std::string> portNames() override;
  midi::MidiResult open(const std::string& port, std::uint32_t& handle) override;
  midi::MidiResult close(std::uint32_t handle) override;
  midi::MidiResult send(std::uint32_t handle, const midi::Message& message) override;

  // The messages sent so far as "90 3C 7F" strings.
  std::vector<std::string> sentBytes() const;

 private:
  std::uint32_t nextHandle_ = 100;
  std::uint32_t open_ = 0;
};
