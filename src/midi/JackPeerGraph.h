// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The JACK graph for playing together, through the client of Tastiva's own
// ports (JackOwnPorts): it lists the MIDI ports, connects the own ports to a
// peer's and hears ports come and go. A client of its own would be a second
// one that its server's death leaves behind, and libjack then fails to open
// the own ports again once the server is back. Its calls may wait on a
// wedged server: never on the GUI thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "midi/TogetherPeers.h"

namespace midi {

class JackPeerGraph : public PeerGraph {
 public:
  JackPeerGraph() = default;
  JackPeerGraph(const JackPeerGraph&) = delete;
  JackPeerGraph& operator=(const JackPeerGraph&) = delete;

  bool open() override;
  std::vector<std::string> midiPorts() override;
  bool isConnected(const std::string& from, const std::string& to) override;
  bool connect(const std::string& from, const std::string& to) override;
  void disconnect(const std::string& from, const std::string& to) override;
  std::uint64_t clientSerial(const std::string& client) override;
  std::string ownInput() override;
  std::string ownOutput() override;
  void setChanged(std::function<void()> changed) override;
};

}  // namespace midi
