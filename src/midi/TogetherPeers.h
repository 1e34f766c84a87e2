// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playing together over JACK's NetJack2: the other machines that the JACK
// server Tastiva uses is linked with, and the one the player chose, whose
// ports Tastiva's own ports are connected to both ways (Tastiva:midi_out to
// the other machine, the other machine to Tastiva:midi_in).
//
// On a hosting machine (netmanager loaded) each joined machine is a client
// of its own name with `NAME:midi_to_slave_N` and `NAME:midi_from_slave_N`;
// on a joining machine (jackd -d net) the hosting machine is the server's
// own `system:midi_playback_N` and `system:midi_capture_N`. The first pair
// of a machine carries the notes. A machine that joins again before the
// hosting server has dropped it (after a lost link, NetJack2's slave starts
// anew) comes back as `NAME-01`, JACK's name for a second client of a name:
// it is the same machine, and the newest of its clients is the one that plays.
// The newest is the one that came last, not the highest number: JACK gives a
// new client the first name that is free, so after `NAME` has gone the next
// one is `NAME` again while a lingering `NAME-01` is older. The server's
// serial of each client (its UUID) says which came last, even when one went
// and another took its name between two looks.
//
// The graph is looked at on a thread of this object's whenever a port comes
// or goes (once a second while it cannot be opened, and soon again while the
// chosen peer refuses the connections): the peers found are
// kept for the menu, the chosen peer is connected again when its ports come
// back, and `joined` and `gone` tell when the link to it starts and ends.
// Nothing here waits on the GUI thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace midi {

struct TogetherPeer {
  // The joined machine's name; on a joining machine the hosting machine is "system".
  std::string name;
  std::string client;    // its client on the server: the name, or the name and "-NN"
  bool hosting = false;  // the machine this one joined
  std::string from;      // its port that brings the other machine's notes
  std::string to;        // its port that takes ours to the other machine
  bool operator==(const TogetherPeer&) const = default;
};

// When each client was first seen (a larger number: later); clients seen
// at the same time, or not in it, are told apart by JACK's number of the name.
using ClientArrivals = std::map<std::string, std::uint64_t>;

// The peers among a server's MIDI ports (full names), in the order of their
// first port; one for each machine's name, its newest client.
std::vector<TogetherPeer> findTogetherPeers(const std::vector<std::string>& midiPorts,
                                            const ClientArrivals& arrivals = {});

// The JACK graph as playing together needs it (JackPeerGraph is libjack's;
// tests have their own).
class PeerGraph {
 public:
  virtual ~PeerGraph() = default;
  // Whether it can be used now (libjack's: Tastiva's own ports run); may
  // wait on a server.
  virtual bool open() = 0;
  // Every MIDI port there is now, by full name.
  virtual std::vector<std::string> midiPorts() = 0;
  virtual bool isConnected(const std::string& from, const std::string& to) = 0;
  virtual bool connect(const std::string& from, const std::string& to) = 0;
  virtual void disconnect(const std::string& from, const std::string& to) = 0;
  // The server's number for the client of that name now, larger for a client
  // made later (JACK's client UUID); 0 when it cannot tell.
  virtual std::uint64_t clientSerial(const std::string& client) = 0;
  // Tastiva's own ports' full names; empty while they are not there.
  virtual std::string ownInput() = 0;
  virtual std::string ownOutput() = 0;
  // `changed` runs, on any thread, when a port comes or goes or the server goes away.
  virtual void setChanged(std::function<void()> changed) = 0;
};

class TogetherPeers {
 public:
  // Run on this object's thread (or update()'s caller).
  struct Events {
    std::function<void()> listChanged;  // peers() has changed
    std::function<void()> joined;       // connected to the chosen peer
    std::function<void()> gone;         // no longer: its ports left, or another choice
  };

  // `chosen`: the peer kept from last time ("" for none).
  TogetherPeers(PeerGraph& graph, std::string chosen, Events events);
  ~TogetherPeers();
  TogetherPeers(const TogetherPeers&) = delete;
  TogetherPeers& operator=(const TogetherPeers&) = delete;

  // Starts the thread that follows the graph.
  void start();

  // Any thread: the peers as last found, the choice, and whether the link to it stands.
  std::vector<TogetherPeer> peers() const;
  std::string chosen() const;
  bool linked() const;
  // Any thread: connects to `name` (and from the one before: disconnects); "" plays alone.
  void choose(const std::string& name);

  // One look at the graph, on the calling thread (the thread's work; tests call it).
  void update();
  // How soon the thread looks again when the chosen peer's ports were there
  // but would not be connected.
  static constexpr std::chrono::milliseconds kRetryRefused{200};

 private:
  void follow();
  void wake();
  void noteArrivals(const std::vector<std::string>& midiPorts);

  PeerGraph& graph_;
  Events events_;
  mutable std::mutex mutex_;  // guards what follows
  std::vector<TogetherPeer> peers_;
  std::string chosen_;
  TogetherPeer linkedTo_;  // while linked_
  bool linked_ = false;
  bool refused_ = false;  // the chosen peer is there, but the link could not be made
  bool changed_ = true;
  bool stopping_ = false;
  std::condition_variable wakeUp_;
  std::mutex updateMutex_;  // one look at a time; guards what follows
  // The peer whose ports the own ports were connected to (both ways or, when
  // one failed, one), and when each client on the server was first seen.
  TogetherPeer connectedTo_;
  ClientArrivals arrivals_;
  std::uint64_t looks_ = 0;
  std::thread thread_;
};

}  // namespace midi
