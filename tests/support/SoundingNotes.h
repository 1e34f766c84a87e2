// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follows a stream of MIDI messages, as the output sends them,
// and knows which notes it leaves sounding: a note-on above velocity 0 starts
// a note, a note-off or a note-on at velocity 0 on the same channel and note
// ends it. Worked out from the messages alone, not from the program's own
// bookkeeping.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/Message.h"

namespace testsupport {

class SoundingNotes {
 public:
  void feed(const midi::Message& message);
  void feed(const std::vector<midi::Message>& messages) {
    for (const midi::Message& m : messages) feed(m);
  }
  bool any() const { return sounding_.any(); }
  // "channel 0 note 60, ..." for a failure message.
  std::string describe() const;
  std::int64_t noteOns() const { return noteOns_; }

 private:
  std::bitset<16 * 128> sounding_;
  std::int64_t noteOns_ = 0;
};

}  // namespace testsupport
