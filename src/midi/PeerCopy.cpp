// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/PeerCopy.h"

#include "midi/ShortMessage.h"

namespace midi {

void PeerCopy::setLinked(bool linked) {
  linked_ = linked;
  if (!linked) peersNotes_.reset();
}

void PeerCopy::copy(std::uint32_t packed) {
  const ShortMessage m = unpackShortMessage(packed);
  const std::size_t length = shortMessageLength(m.status);
  if (length == 0) return;
  const std::uint8_t kind = m.status & 0xF0;
  const bool noteOn = kind == 0x90 && m.data2 > 0;
  const bool noteOff = kind == 0x80 || (kind == 0x90 && m.data2 == 0);
  const std::size_t slot = std::size_t(m.status & 0x0F) * 128 + (m.data1 & 0x7F);
  if (fromPeer_ > 0) {
    if (noteOn) peersNotes_.set(slot);
    return;
  }
  if (noteOn) {
    peersNotes_.reset(slot);  // our own strike of it: ours from now
  } else if (noteOff && peersNotes_.test(slot)) {
    peersNotes_.reset(slot);  // the end of the peer's note is the peer's to send
    return;
  }
  if (!linked_) return;
  const unsigned char bytes[3] = {m.status, m.data1, m.data2};
  send_(bytes, length);
}

}  // namespace midi
