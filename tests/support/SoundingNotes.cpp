// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SoundingNotes.h"

namespace testsupport {

void SoundingNotes::feed(std::uint32_t packed) {
  const unsigned status = packed & 0xFF;
  const unsigned note = (packed >> 8) & 0xFF;
  const unsigned velocity = (packed >> 16) & 0xFF;
  const unsigned kind = status & 0xF0;
  if (note >= 128 || (kind != 0x80 && kind != 0x90)) return;
  const std::size_t slot = (status & 0x0F) * 128 + note;
  if (kind == 0x90 && velocity > 0) {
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
