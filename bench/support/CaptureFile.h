// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The capture output of the program read back: one message per line,
// "<monotonic microseconds> SS D1 D2" in hex.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct CapturedMessage {
  std::int64_t microseconds = 0;
  int status = 0;
  int data1 = 0;
  int data2 = 0;

  bool isNoteOn() const { return (status & 0xF0) == 0x90; }
  int channel() const { return status & 0x0F; }
};

// Every whole line of the file (a line still being written is left out).
std::vector<CapturedMessage> readCapture(const std::string& path);

// The note-ons among `messages`, from index `from` on.
std::vector<CapturedMessage> noteOns(const std::vector<CapturedMessage>& messages, std::size_t from = 0);

}  // namespace bench
