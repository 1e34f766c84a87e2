// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/JackPeerGraph.h"

#include <jack/jack.h>

#include <cstdlib>

#include "midi/JackOwnPorts.h"

namespace midi {

// The own ports are opened, and opened again after their server's restart, by the
// MIDI input and the output's supervisor alone: an opening of ours at once after
// a shutdown would meet the server as it goes, and a second opener makes the
// own ports' return after a restart unreliable. Until they are back, the peers'
// thread asks again each second.
bool JackPeerGraph::open() { return jackOwnPorts().running(); }

std::vector<std::string> JackPeerGraph::midiPorts() {
  std::vector<std::string> names;
  jackOwnPorts().withClient([&](jack_client_t* client) {
    const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, 0);
    for (const char** port = ports; port && *port; ++port) names.emplace_back(*port);
    jack_free(ports);
  });
  return names;
}

bool JackPeerGraph::isConnected(const std::string& from, const std::string& to) {
  bool connected = false;
  jackOwnPorts().withClient([&](jack_client_t* client) {
    jack_port_t* port = jack_port_by_name(client, from.c_str());
    connected = port && jack_port_connected_to(port, to.c_str());
  });
  return connected;
}

bool JackPeerGraph::connect(const std::string& from, const std::string& to) {
  bool made = false;
  jackOwnPorts().withClient([&](jack_client_t* client) { made = jack_connect(client, from.c_str(), to.c_str()) == 0; });
  return made;
}

void JackPeerGraph::disconnect(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return;
  jackOwnPorts().withClient([&](jack_client_t* client) { jack_disconnect(client, from.c_str(), to.c_str()); });
}

// JACK numbers its clients in the order they are made.
std::uint64_t JackPeerGraph::clientSerial(const std::string& name) {
  std::uint64_t serial = 0;
  jackOwnPorts().withClient([&](jack_client_t* client) {
    if (char* uuid = jack_get_uuid_for_client_name(client, name.c_str())) {
      serial = std::strtoull(uuid, nullptr, 10);
      jack_free(uuid);
    }
  });
  return serial;
}

std::string JackPeerGraph::ownInput() {
  const std::string client = jackOwnPorts().clientName();
  return client.empty() ? client : client + ":midi_in";
}

std::string JackPeerGraph::ownOutput() {
  const std::string client = jackOwnPorts().clientName();
  return client.empty() ? client : client + ":midi_out";
}

// libjack forbids asking the server from its callbacks: `changed` only wakes the peers' thread.
void JackPeerGraph::setChanged(std::function<void()> changed) { jackOwnPorts().setGraphChanged(std::move(changed)); }

}  // namespace midi
