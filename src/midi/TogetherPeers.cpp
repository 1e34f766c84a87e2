// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/TogetherPeers.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>

namespace midi {
namespace {

// "client:prefixN" → N, when the port is named so (N ≥ 1).
std::optional<int> numberAfter(const std::string& port, std::size_t at, const std::string& prefix) {
  if (port.compare(at, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string digits = port.substr(at + prefix.size());
  if (digits.empty() || digits.size() > 4 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return std::nullopt;
  const int n = std::stoi(digits);
  return n >= 1 ? std::optional<int>(n) : std::nullopt;
}

// JACK names a second client of a name "name-01", a third "name-02": the
// name, and which of them came last (0 for the name alone).
std::pair<std::string, int> machineOfClient(const std::string& client) {
  const std::size_t n = client.size();
  if (n > 3 && client[n - 3] == '-' && ::isdigit(client[n - 2]) && ::isdigit(client[n - 1]))
    return {client.substr(0, n - 3), 1 + std::stoi(client.substr(n - 2))};
  return {client, 0};
}

// What one client offers, by the number of its pair of ports.
struct Pairs {
  std::size_t firstSeen = 0;
  bool hosting = false;
  std::map<int, std::string> from, to;
};

}  // namespace

std::vector<TogetherPeer> findTogetherPeers(const std::vector<std::string>& midiPorts, const ClientArrivals& arrivals) {
  std::map<std::string, Pairs> machines;
  for (std::size_t i = 0; i < midiPorts.size(); ++i) {
    const std::string& port = midiPorts[i];
    const std::size_t colon = port.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    const std::string client = port.substr(0, colon);
    // The netmanager's ports for a joined machine, named from the hosting side.
    std::optional<int> from = numberAfter(port, colon + 1, "midi_from_slave_");
    std::optional<int> to = numberAfter(port, colon + 1, "midi_to_slave_");
    bool hosting = false;
    if (client == "system" && !from && !to) {
      // The net backend's ports on a joining machine: the hosting machine's.
      from = numberAfter(port, colon + 1, "midi_capture_");
      to = numberAfter(port, colon + 1, "midi_playback_");
      hosting = true;
    }
    if (!from && !to) continue;
    auto [at, added] = machines.try_emplace(client);
    if (added) at->second.firstSeen = i;
    at->second.hosting = hosting;
    if (from) at->second.from[*from] = port;
    if (to) at->second.to[*to] = port;
  }
  // Each machine's newest client with a pair of ports, by the machine's name.
  using Age = std::pair<std::uint64_t, int>;  // its arrival, then JACK's number of the name
  std::map<std::string, std::pair<Age, std::pair<std::size_t, TogetherPeer>>> newest;
  for (const auto& [client, pairs] : machines)
    for (const auto& [n, from] : pairs.from)
      if (auto to = pairs.to.find(n); to != pairs.to.end()) {
        const auto [name, number] = machineOfClient(client);
        const auto arrival = arrivals.find(client);
        const Age age{arrival == arrivals.end() ? 0 : arrival->second, number};
        auto [at, added] = newest.try_emplace(name);
        if (added || age > at->second.first)
          at->second = {age, {pairs.firstSeen, {name, client, pairs.hosting, from, to->second}}};
        break;
      }
  std::vector<std::pair<std::size_t, TogetherPeer>> found;
  for (auto& [name, peer] : newest) found.push_back(std::move(peer.second));
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TogetherPeer> peers;
  for (auto& [seen, peer] : found) peers.push_back(std::move(peer));
  return peers;
}

TogetherPeers::TogetherPeers(PeerGraph& graph, std::string chosen, Events events)
    : graph_(graph), events_(std::move(events)), chosen_(std::move(chosen)) {
  graph_.setChanged([this] { wake(); });
}

TogetherPeers::~TogetherPeers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wakeUp_.notify_all();
  if (thread_.joinable()) thread_.join();
  graph_.setChanged(nullptr);
}

void TogetherPeers::start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { follow(); });
}

std::vector<TogetherPeer> TogetherPeers::peers() const {
  const std::lock_guard lock(mutex_);
  return peers_;
}

std::string TogetherPeers::chosen() const {
  const std::lock_guard lock(mutex_);
  return chosen_;
}

bool TogetherPeers::linked() const {
  const std::lock_guard lock(mutex_);
  return linked_;
}

void TogetherPeers::choose(const std::string& name) {
  {
    const std::lock_guard lock(mutex_);
    chosen_ = name;
  }
  wake();
}

void TogetherPeers::wake() {
  {
    const std::lock_guard lock(mutex_);
    changed_ = true;
  }
  wakeUp_.notify_all();
}

void TogetherPeers::follow() {
  using namespace std::chrono_literals;
  bool serverThere = true;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      const auto due = [this] { return changed_ || stopping_; };
      // Without a server nothing tells when one starts: it is asked again each
      // second. A chosen peer that refused the connections is tried again
      // soon: JACK makes a client's ports before it activates the client (a
      // joined machine's on the hosting side, the net backend's own as it
      // joins anew), refuses connections until then, and tells nothing when
      // it is done.
      if (!serverThere)
        wakeUp_.wait_for(lock, 1s, due);
      else if (refused_)
        wakeUp_.wait_for(lock, kRetryRefused, due);
      else
        wakeUp_.wait(lock, due);
      if (stopping_) return;
      changed_ = false;
    }
    update();
    serverThere = graph_.open();
  }
}

void TogetherPeers::noteArrivals(const std::vector<std::string>& midiPorts) {
  ClientArrivals present;
  ++looks_;
  for (const std::string& port : midiPorts) {
    const std::string client = port.substr(0, port.find(':'));
    if (present.count(client)) continue;
    // The server's serial when it gives one; else a name not there in the
    // look before is new.
    const std::uint64_t serial = graph_.clientSerial(client);
    const auto before = arrivals_.find(client);
    present.emplace(client, serial != 0 ? serial : before == arrivals_.end() ? looks_ : before->second);
  }
  arrivals_ = std::move(present);
}

void TogetherPeers::update() {
  const std::lock_guard one(updateMutex_);
  const bool open = graph_.open();
  const std::vector<std::string> ports = open ? graph_.midiPorts() : std::vector<std::string>{};
  noteArrivals(ports);
  const std::vector<TogetherPeer> found = findTogetherPeers(ports, arrivals_);
  const std::string in = open ? graph_.ownInput() : std::string();
  const std::string out = open ? graph_.ownOutput() : std::string();
  bool listChanged = false;
  bool wasLinked = false;
  TogetherPeer was;
  std::string chosen;
  {
    const std::lock_guard lock(mutex_);
    listChanged = found != peers_;
    peers_ = found;
    chosen = chosen_;
    wasLinked = linked_;
    was = linkedTo_;
  }
  const auto peer = std::find_if(found.begin(), found.end(), [&](const TogetherPeer& p) { return p.name == chosen; });
  const bool chosenThere = !chosen.empty() && peer != found.end();
  // Another choice, or the machine's newer client: the ports leave the peer
  // before (those of its that are still there), also when only one way was
  // made: a lingering client must not keep half of a link.
  if (!connectedTo_.client.empty() && open && !(chosenThere && *peer == connectedTo_)) {
    graph_.disconnect(out, connectedTo_.to);
    graph_.disconnect(connectedTo_.from, in);
  }
  connectedTo_ = {};
  bool nowLinked = false;
  if (chosenThere && !in.empty() && !out.empty()) {
    connectedTo_ = *peer;
    // The way in first. Both ways make a loop through the peer's client on a
    // hosting server, and JACK orders each cycle by the connection made
    // first, taking the one that closes the loop a cycle late: made in this
    // order, Tastiva runs after the client in each cycle and plays what it
    // brings in the same cycle (the other way, a cycle, 2.7 ms at 128 frames,
    // was lost on every note that came in). Ours then reaches the client a
    // cycle later instead, on the hosting side alone.
    if (!graph_.isConnected(peer->from, in)) {
      graph_.disconnect(out, peer->to);
      graph_.connect(peer->from, in);
    }
    if (!graph_.isConnected(out, peer->to)) graph_.connect(out, peer->to);
    nowLinked = graph_.isConnected(out, peer->to) && graph_.isConnected(peer->from, in);
  }
  {
    const std::lock_guard lock(mutex_);
    refused_ = chosenThere && !in.empty() && !out.empty() && !nowLinked;
    linked_ = nowLinked;
    linkedTo_ = nowLinked ? *peer : TogetherPeer{};
  }
  if (listChanged && events_.listChanged) events_.listChanged();
  const bool samePeer = nowLinked && wasLinked && *peer == was;
  if (wasLinked && !samePeer && events_.gone) events_.gone();
  if (nowLinked && !samePeer && events_.joined) events_.joined();
}

}  // namespace midi
