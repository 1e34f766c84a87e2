// SPDX-License-Identifier: GPL-3.0-or-later
// Playing together over NetJack2, without a server: which ports make a peer
// (the hosting side's per-machine ports, the joining side's net-backend
// ports), and how the chosen peer is connected both ways, told joined and
// gone as its ports come and go, connected again when they come back, and
// let go for another choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "midi/TogetherPeers.h"

namespace {

using midi::TogetherPeer;
using midi::TogetherPeers;
using Ports = std::vector<std::string>;
using namespace std::chrono_literals;

TEST(FindTogetherPeers, TheMachinesAreFoundByTheirPairsOfMidiPorts) {
  struct Case {
    const char* what;
    Ports ports;
    std::vector<TogetherPeer> expected;
    midi::ClientArrivals arrivals = {};
  };
  const std::vector<Case> cases = {
      {"two joined machines on a hosting server, in the order of their ports",
       {"system:capture_1", "pupil:midi_to_slave_1", "pupil:midi_from_slave_1", "band:midi_from_slave_1",
        "band:midi_to_slave_1"},
       {{"pupil", "pupil", false, "pupil:midi_from_slave_1", "pupil:midi_to_slave_1"},
        {"band", "band", false, "band:midi_from_slave_1", "band:midi_to_slave_1"}}},
      {"the hosting machine, on a joining server",
       {"system:midi_capture_1", "system:midi_playback_1", "Tastiva:midi_in", "Tastiva:midi_out"},
       {{"system", "system", true, "system:midi_capture_1", "system:midi_playback_1"}}},
      {"the lowest pair that has both directions",
       {"pupil:midi_to_slave_2", "pupil:midi_from_slave_2", "pupil:midi_from_slave_1", "pupil:midi_to_slave_3",
        "pupil:midi_from_slave_3"},
       {{"pupil", "pupil", false, "pupil:midi_from_slave_2", "pupil:midi_to_slave_2"}}},
      {"a machine that joined again before the old link was dropped: its newest client",
       {"pupil:midi_to_slave_1", "pupil:midi_from_slave_1", "pupil-02:midi_to_slave_1", "pupil-02:midi_from_slave_1",
        "pupil-01:midi_to_slave_1", "pupil-01:midi_from_slave_1", "pupil-03:midi_to_slave_1"},
       {{"pupil", "pupil-02", false, "pupil-02:midi_from_slave_1", "pupil-02:midi_to_slave_1"}}},
      {"JACK gave the newest client the name that was free again: it came last",
       {"pupil-01:midi_to_slave_1", "pupil-01:midi_from_slave_1", "pupil:midi_to_slave_1", "pupil:midi_from_slave_1"},
       {{"pupil", "pupil", false, "pupil:midi_from_slave_1", "pupil:midi_to_slave_1"}},
       {{"pupil-01", 3}, {"pupil", 4}}},
      {"clients seen at the same time: JACK's number of the name",
       {"pupil-01:midi_to_slave_1", "pupil-01:midi_from_slave_1", "pupil:midi_to_slave_1", "pupil:midi_from_slave_1"},
       {{"pupil", "pupil-01", false, "pupil-01:midi_from_slave_1", "pupil-01:midi_to_slave_1"}},
       {{"pupil-01", 1}, {"pupil", 1}}},
      {"one direction only is no peer", {"pupil:midi_from_slave_1", "system:midi_capture_1"}, {}},
      {"names that only look alike",
       {"pupil:midi_from_slave_", "pupil:midi_to_slave_", "x:midi_from_slave_0", "x:midi_to_slave_0",
        "a2j:midi_capture_1", "a2j:midi_playback_1", ":midi_from_slave_1", ":midi_to_slave_1", "y:midi_to_slave_1x",
        "y:midi_from_slave_1x"},
       {}},
      {"no ports", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(midi::findTogetherPeers(c.ports, c.arrivals), c.expected) << c.what;
}

// A JACK graph of MIDI ports and connections, changed by the test.
class FakeGraph : public midi::PeerGraph {
 public:
  bool serverThere = true;
  bool ownPortsThere = true;
  Ports ports;
  Ports refusing;  // ports of a client that the server no longer lets connect (going, inactive)
  std::set<std::pair<std::string, std::string>> connections;
  std::vector<std::pair<std::string, std::string>> made;  // every connection made, in order
  int changedHandlers = 0;

  // Held by a test that runs the peers' thread while it reads or changes the graph.
  std::mutex mutex;
  std::condition_variable looked;
  int looks = 0;

  bool open() override { return serverThere; }
  std::vector<std::string> midiPorts() override {
    ++looks;
    looked.notify_all();
    return ports;
  }
  bool isConnected(const std::string& from, const std::string& to) override { return connections.count({from, to}); }
  bool connect(const std::string& from, const std::string& to) override {
    if (!has(from) || !has(to) || refuses(from) || refuses(to)) return false;
    connections.insert({from, to});
    made.push_back({from, to});
    looked.notify_all();
    return true;
  }
  void disconnect(const std::string& from, const std::string& to) override { connections.erase({from, to}); }
  std::map<std::string, std::uint64_t> serials;  // none: the server cannot tell
  std::uint64_t clientSerial(const std::string& client) override {
    const auto at = serials.find(client);
    return at == serials.end() ? 0 : at->second;
  }
  std::string ownInput() override { return ownPortsThere ? "Tastiva:midi_in" : ""; }
  std::string ownOutput() override { return ownPortsThere ? "Tastiva:midi_out" : ""; }
  void setChanged(std::function<void()> changed) override { changedHandlers += changed ? 1 : -1; }

  void addMachine(const std::string& name) {
    ports.push_back(name + ":midi_to_slave_1");
    ports.push_back(name + ":midi_from_slave_1");
  }
  // Its ports leave, and their connections with them, as JACK does.
  void removeMachine(const std::string& name) {
    std::erase_if(ports, [&](const std::string& p) { return p.rfind(name + ":", 0) == 0; });
    std::erase_if(connections, [&](const auto& c) { return !has(c.first) || !has(c.second); });
  }
  bool linkedBothWays(const std::string& name) const {
    return connections.count({"Tastiva:midi_out", name + ":midi_to_slave_1"}) &&
           connections.count({name + ":midi_from_slave_1", "Tastiva:midi_in"});
  }

 private:
  bool refuses(const std::string& port) const {
    return std::find(refusing.begin(), refusing.end(), port) != refusing.end();
  }
  bool has(const std::string& port) const {
    return port == "Tastiva:midi_in" || port == "Tastiva:midi_out" ||
           std::find(ports.begin(), ports.end(), port) != ports.end();
  }
};

class TogetherPeersTest : public ::testing::Test {
 protected:
  std::unique_ptr<TogetherPeers> make(const std::string& chosen) {
    TogetherPeers::Events events;
    events.listChanged = [this] { told.push_back("list"); };
    events.joined = [this] { told.push_back("joined"); };
    events.gone = [this] { told.push_back("gone"); };
    return std::make_unique<TogetherPeers>(graph, chosen, std::move(events));
  }
  std::vector<std::string> takeTold() { return std::exchange(told, {}); }

  FakeGraph graph;
  std::vector<std::string> told;
};

TEST_F(TogetherPeersTest, TheChosenPeerIsConnectedBothWaysWhenItComesAndAgainWhenItComesBack) {
  auto peers = make("pupil");
  peers->update();
  EXPECT_FALSE(peers->linked()) << "kept from last time, not there yet";
  EXPECT_EQ(takeTold(), std::vector<std::string>{});

  graph.addMachine("band");
  graph.addMachine("pupil");
  peers->update();
  EXPECT_TRUE(graph.linkedBothWays("pupil"));
  EXPECT_FALSE(graph.linkedBothWays("band")) << "only the one chosen";
  EXPECT_TRUE(peers->linked());
  EXPECT_EQ(peers->peers().size(), 2u);
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"list", "joined"}));
  peers->update();
  EXPECT_EQ(takeTold(), std::vector<std::string>{}) << "nothing changed, nothing told";

  graph.removeMachine("pupil");  // its jackd died, or the master dropped it
  peers->update();
  EXPECT_FALSE(peers->linked());
  EXPECT_EQ(peers->chosen(), "pupil") << "still the choice";
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"list", "gone"}));

  graph.addMachine("pupil");
  peers->update();
  EXPECT_TRUE(graph.linkedBothWays("pupil"));
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"list", "joined"}));
}

TEST_F(TogetherPeersTest, AMachineThatJoinsAgainUnderJacksSecondNameIsFollowed) {
  graph.addMachine("pupil");
  auto peers = make("pupil");
  peers->update();
  takeTold();

  graph.addMachine("pupil-01");  // its link was lost and it joined anew; the old client lingers
  peers->update();
  EXPECT_TRUE(graph.linkedBothWays("pupil-01"));
  EXPECT_FALSE(graph.linkedBothWays("pupil"));
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"list", "gone", "joined"})) << "its notes before end";
  ASSERT_EQ(peers->peers().size(), 1u) << "one machine";
  EXPECT_EQ(peers->peers()[0].name, "pupil");

  graph.removeMachine("pupil");  // the hosting server drops the old one at last
  peers->update();
  EXPECT_TRUE(graph.linkedBothWays("pupil-01"));
  EXPECT_EQ(takeTold(), std::vector<std::string>{}) << "nothing changed for the player";
}

TEST_F(TogetherPeersTest, TheClientThatJoinedLastIsFollowedWhenJackGivesItTheFirstNameAgain) {
  graph.addMachine("pupil");
  auto peers = make("pupil");
  peers->update();
  graph.addMachine("pupil-01");  // lost, joined anew; the old client lingers
  peers->update();
  graph.removeMachine("pupil");
  peers->update();
  ASSERT_TRUE(graph.linkedBothWays("pupil-01"));
  takeTold();

  graph.addMachine("pupil");  // lost once more: "pupil" is free, so that is its name now
  peers->update();
  EXPECT_TRUE(graph.linkedBothWays("pupil")) << "the client that came last";
  EXPECT_FALSE(graph.linkedBothWays("pupil-01"));
  EXPECT_EQ(graph.connections.size(), 2u) << "nothing left to the lingering one";
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"list", "gone", "joined"}));

  graph.removeMachine("pupil-01");
  peers->update();
  EXPECT_TRUE(graph.linkedBothWays("pupil"));
  EXPECT_EQ(takeTold(), std::vector<std::string>{});
}

TEST_F(TogetherPeersTest, AClientThatTookTheNameOfOneGoneBetweenTwoLooksIsTheNewestByTheServersSerial) {
  graph.addMachine("pupil");
  graph.serials = {{"pupil", 8}};
  auto peers = make("pupil");
  peers->update();
  graph.addMachine("pupil-01");
  graph.serials["pupil-01"] = 9;
  peers->update();
  ASSERT_TRUE(graph.linkedBothWays("pupil-01"));

  // Between two looks the old "pupil" goes and a new client takes its name.
  graph.removeMachine("pupil");
  graph.addMachine("pupil");
  graph.serials["pupil"] = 11;
  peers->update();
  EXPECT_TRUE(graph.linkedBothWays("pupil")) << "the one the server made last";
  EXPECT_FALSE(graph.linkedBothWays("pupil-01"));
}

TEST_F(TogetherPeersTest, HalfALinkToAClientThatCouldNotTakeBothWaysIsUndoneForTheNextOne) {
  graph.addMachine("pupil");
  graph.refusing = {"pupil:midi_from_slave_1"};  // the server deactivates it as we connect
  auto peers = make("pupil");
  peers->update();
  EXPECT_FALSE(peers->linked());
  ASSERT_EQ(graph.connections.size(), 1u) << "one way was made";

  graph.addMachine("pupil-01");
  peers->update();
  EXPECT_TRUE(graph.linkedBothWays("pupil-01"));
  EXPECT_EQ(graph.connections.size(), 2u) << "the way to the lingering client is undone";
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"list", "list", "joined"}));
}

// JACK orders a cycle by the connection made first: the peer's client before
// Tastiva, so that what it brings is played in the cycle it arrives.
TEST_F(TogetherPeersTest, TheWayInIsConnectedBeforeTheWayOut) {
  using Made = std::vector<std::pair<std::string, std::string>>;
  const Made inThenOut = {{"pupil:midi_from_slave_1", "Tastiva:midi_in"},
                          {"Tastiva:midi_out", "pupil:midi_to_slave_1"}};
  graph.addMachine("pupil");
  auto peers = make("pupil");
  peers->update();
  EXPECT_EQ(graph.made, inThenOut);

  // Only the way out left from before (the way in was refused): made again after the way in.
  graph.removeMachine("pupil");
  peers->update();
  graph.addMachine("pupil");
  graph.made.clear();
  graph.connect("Tastiva:midi_out", "pupil:midi_to_slave_1");
  graph.made.clear();
  peers->update();
  EXPECT_EQ(graph.made, inThenOut);
  EXPECT_TRUE(graph.linkedBothWays("pupil"));
}

TEST_F(TogetherPeersTest, AnotherChoiceLetsThePeerBeforeGoFirst) {
  graph.addMachine("pupil");
  graph.addMachine("band");
  auto peers = make("pupil");
  peers->update();
  takeTold();

  peers->choose("band");
  peers->update();
  EXPECT_FALSE(graph.linkedBothWays("pupil"));
  EXPECT_TRUE(graph.linkedBothWays("band"));
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"gone", "joined"}));

  peers->choose("");
  peers->update();
  EXPECT_TRUE(graph.connections.empty()) << "playing alone";
  EXPECT_FALSE(peers->linked());
  EXPECT_EQ(takeTold(), std::vector<std::string>{"gone"});
}

TEST_F(TogetherPeersTest, WithoutTheServerOrTheOwnPortsThereIsNoLink) {
  graph.addMachine("pupil");
  graph.ownPortsThere = false;
  auto peers = make("pupil");
  peers->update();
  EXPECT_FALSE(peers->linked());
  EXPECT_TRUE(graph.connections.empty());
  EXPECT_EQ(takeTold(), std::vector<std::string>{"list"}) << "listed, but not linked";

  graph.ownPortsThere = true;  // they came with the server a moment later
  peers->update();
  EXPECT_TRUE(peers->linked());
  takeTold();

  graph.serverThere = false;  // the server went away with every port
  graph.connections.clear();
  peers->update();
  EXPECT_FALSE(peers->linked());
  EXPECT_TRUE(peers->peers().empty());
  EXPECT_EQ(takeTold(), (std::vector<std::string>{"list", "gone"}));
}

// JACK makes a client's ports before it activates the client and refuses
// connections until then; nothing tells when it is done.
TEST_F(TogetherPeersTest, APeerThatRefusedTheConnectionsIsTriedAgainWithoutAnyChange) {
  // The thread's calls into the graph take its mutex, as the test's changes do.
  struct LockedGraph : midi::PeerGraph {
    FakeGraph& g;
    explicit LockedGraph(FakeGraph& graph) : g(graph) {}
    bool open() override { return g.open(); }
    std::vector<std::string> midiPorts() override {
      const std::lock_guard hold(g.mutex);
      return g.midiPorts();
    }
    bool isConnected(const std::string& from, const std::string& to) override {
      const std::lock_guard hold(g.mutex);
      return g.isConnected(from, to);
    }
    bool connect(const std::string& from, const std::string& to) override {
      const std::lock_guard hold(g.mutex);
      return g.connect(from, to);
    }
    void disconnect(const std::string& from, const std::string& to) override {
      const std::lock_guard hold(g.mutex);
      g.disconnect(from, to);
    }
    std::uint64_t clientSerial(const std::string& client) override { return g.clientSerial(client); }
    std::string ownInput() override { return g.ownInput(); }
    std::string ownOutput() override { return g.ownOutput(); }
    void setChanged(std::function<void()> changed) override { g.setChanged(std::move(changed)); }
  } locked(graph);
  graph.addMachine("pupil");
  graph.refusing = {"pupil:midi_from_slave_1", "pupil:midi_to_slave_1"};
  std::atomic<bool> joined{false};
  TogetherPeers::Events events;
  events.joined = [&] { joined = true; };
  TogetherPeers peers(locked, "pupil", std::move(events));
  peers.start();
  std::unique_lock lock(graph.mutex);
  ASSERT_TRUE(graph.looked.wait_for(lock, 10s, [&] { return graph.looks > 0; }));
  EXPECT_FALSE(graph.linkedBothWays("pupil")) << "refused";
  graph.refusing.clear();  // the client is active now: no port comes or goes
  EXPECT_TRUE(graph.looked.wait_for(lock, 10s, [&] { return graph.linkedBothWays("pupil"); }))
      << "tried again by itself";
  lock.unlock();
  for (int i = 0; i < 1000 && !joined; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(joined);
}

TEST_F(TogetherPeersTest, TheGraphsChangesReachItUntilItGoes) {
  {
    auto peers = make("");
    EXPECT_EQ(graph.changedHandlers, 1);
    peers->start();  // its thread, stopped as it goes
  }
  EXPECT_EQ(graph.changedHandlers, 0);
}

}  // namespace
