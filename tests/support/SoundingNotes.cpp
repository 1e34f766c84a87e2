// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SoundingNotes.h"

namespace testsupport {

void SoundingNotes::feed(const midi::Message& m) {
  // A note of 128 or more would land in the next channel's slots.
  if (m.note() >= 128 || (!m.startsNote() && !m.endsNote())) return;
  // Each channel has 128 slots in a row: channel 1, note 60 is slot 188, which describe() splits
  // again by division and remainder.
  const std::size_t slot = std::size_t(m.channel()) * 128 + std::size_t(m.note());
  if (m.startsNote()) {
    // A repeated note-on adds to the count but leaves one bit, so a single note-off ends it.
    sounding_.set(slot);
    ++noteOns_;
  } else {
    sounding_.reset(slot);
  }
}

std::string SoundingNotes::describe() const {
  std::string text;
  for (std::size_t slot = 0; slot < sounding_.size(); ++slot) {
    if (!sounding_.test(slot)) continue;
    if (!text.empty()) text += ", ";
    text += "channel " + std::to_string(slot / 128) + " note " + std::to_string(slot % 128);
  }
  return text.empty() ? "none" : text;
}

}  // namespace testsupport
