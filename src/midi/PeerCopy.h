// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// While playing together, what the player plays goes to the output as
// always and a copy goes to the other machine (out of Tastiva:midi_out).
// What the other machine's notes make this instrument send is not copied:
// it would go back to where it came from, and round again. A note the peer
// started stays the peer's until a strike of our own sounds it again, so
// its note-off (from the release countdown, later) is not copied either.
// GUI thread only.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "midi/Message.h"

namespace midi {

class PeerCopy {
 public:
  using Send = std::function<void(const unsigned char* bytes, std::size_t size)>;
  explicit PeerCopy(Send send) : send_(std::move(send)) {}

  // Copies go out only while linked to a peer.
  void setLinked(bool linked);
  bool linked() const { return linked_; }

  // What the output sent (MidiOutput's copy hook).
  void copy(const Message& message);

  // While one lives, the instrument plays what the peer sent.
  class FromPeer {
   public:
    explicit FromPeer(PeerCopy& copy) : copy_(copy) { ++copy_.fromPeer_; }
    ~FromPeer() { --copy_.fromPeer_; }
    FromPeer(const FromPeer&) = delete;
    FromPeer& operator=(const FromPeer&) = delete;

   private:
    PeerCopy& copy_;
  };

 private:
  Send send_;
  bool linked_ = false;
  int fromPeer_ = 0;
  std::bitset<16 * 128> peersNotes_;  // by channel and note number
};

}  // namespace midi
