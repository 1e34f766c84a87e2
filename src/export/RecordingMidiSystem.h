// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A MIDI output system with one output, the default, that keeps every
// message with the moment it went out: the program's performance as data,
// for files made from it instead of sound.
#include <cstdint>
#include <functional>
#include <vector>

#include "midi/MidiOutputSystem.h"

namespace songexport {

struct TimedMessage {
  std::int64_t milliseconds = 0;
  midi::Message message;

  bool operator==(const TimedMessage&) const = default;
};

class RecordingMidiSystem : public midi::MidiOutputSystem {
 public:
  // `now` gives the time stamp of each message (the clock the sender runs on).
  explicit RecordingMidiSystem(std::function<std::int64_t()> now);

  midi::MidiResult check(const std::string& port) override;
  std::vector<std::string> portNames() override;
  midi::MidiResult open(const std::string& port, std::uint32_t& handle) override;
  midi::MidiResult close(std::uint32_t handle) override;
  midi::MidiResult send(std::uint32_t handle, const midi::Message& message) override;

  // In the order sent.
  const std::vector<TimedMessage>& messages() const { return messages_; }

 private:
  std::function<std::int64_t()> now_;
  std::vector<TimedMessage> messages_;
  std::uint32_t open_ = 0;
  std::uint32_t nextHandle_ = 1;
};

}  // namespace songexport
