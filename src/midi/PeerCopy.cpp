// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/PeerCopy.h"


namespace midi {

void PeerCopy::setLinked(bool linked) {
  linked_ = linked;
  if (!linked) peersNotes_.reset();
}

void PeerCopy::copy(const Message& m) {
  const auto bytes = m.bytes();
  if (bytes.empty()) return;
  const bool noteOn = m.startsNote();
  const bool noteOff = m.endsNote();
  const std::size_t slot = std::size_t(m.channel()) * 128 + (m.note() & 0x7F);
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
  send_(bytes.data(), bytes.size());
}

}  // namespace midi
