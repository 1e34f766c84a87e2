// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/MidiPorts.h"

#include <rtmidi/RtMidi.h>

#include <chrono>
#include <thread>

#include "midi/JackOwnPorts.h"
#include "midi/QuietAudioLibraries.h"
#include "midi/SilencedCerr.h"

namespace midi {
namespace {

constexpr const char* kClientName = "Tastiva MIDI";

void noteError(RtMidiError::Type type, const std::string&, void* failed) {
  if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING)
    *static_cast<bool*>(failed) = true;
}

RtMidi::Api apiOf(MidiPortSystem system) {
  return system == MidiPortSystem::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

// An RtMidi output client of that system, its errors reported into `failed`
// instead of thrown; nullptr when the system is not there (no ALSA sequencer).
std::unique_ptr<RtMidiOut> makeClient(MidiPortSystem system, bool& failed) {
  quietAudioLibraries();
  SilencedCerr quiet;
  try {
    auto client = std::make_unique<RtMidiOut>(apiOf(system), kClientName);
    client->setErrorCallback(noteError, &failed);
    return client;
  } catch (...) {
    return nullptr;
  }
}

// The port names of one system. Without a JACK server RtMidi's JACK client
// counts 0 ports, and asking it for any name or port would crash in libjack:
// names are asked only below the count.
std::vector<std::string> portNames(RtMidiOut& client) {
  SilencedCerr quiet;
  std::vector<std::string> names;
  try {
    const unsigned count = client.getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(client.getPortName(i));
  } catch (...) {
  }
  return names;
}

class PortConnection : public MidiConnection {
 public:
  PortConnection(std::unique_ptr<RtMidiOut> client, std::unique_ptr<bool> failed)
      : failed_(std::move(failed)), client_(std::move(client)) {}

  bool send(const Message& message) override {
    const auto bytes = message.bytes();
    if (bytes.empty()) return false;
    *failed_ = false;
    try {
      client_->sendMessage(bytes.data(), bytes.size());
    } catch (...) {
      return false;
    }
    return !*failed_;
  }

 private:
  std::unique_ptr<bool> failed_;  // the client's error callback writes here
  std::unique_ptr<RtMidiOut> client_;
};

// JACK puts a new connection into its graph when a cycle begins, so what
// a client sends in the cycle under way reaches no one: the program changes
// sent first on a newly opened port were lost now and then (the more often,
// the longer a loaded machine's cycles). Once two cycles of the program's
// own client have begun, the connection carries. Without that client on
// the server there is nothing to count, and nothing is waited for.
void waitUntilConnectionCarries() {
  JackOwnPorts& own = jackOwnPorts();
  if (!own.running()) return;
  const std::uint64_t from = own.cyclesRun();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  while (own.running() && own.cyclesRun() < from + 2 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

std::vector<MidiPort> listMidiPorts() {
  std::vector<MidiPort> ports;
  for (MidiPortSystem system : {MidiPortSystem::Alsa, MidiPortSystem::Jack}) {
    bool failed = false;
    auto client = makeClient(system, failed);
    if (!client) continue;
    for (std::string& name : portNames(*client))
      // Not its own input: playing into itself, every note would come back for ever.
      if (name.rfind("Tastiva:", 0) != 0) ports.push_back({system, std::move(name)});
  }
  return ports;
}

std::unique_ptr<MidiConnection> openMidiPort(const MidiPort& port) {
  auto failed = std::make_unique<bool>(false);
  auto client = makeClient(port.system, *failed);
  if (!client) return nullptr;
  const std::vector<std::string> names = portNames(*client);
  for (unsigned i = 0; i < names.size(); ++i) {
    if (names[i] != port.name) continue;
    SilencedCerr quiet;
    try {
      client->openPort(i, "out");
    } catch (...) {
      return nullptr;
    }
    if (*failed || !client->isPortOpen()) return nullptr;
    if (port.system == MidiPortSystem::Jack) waitUntilConnectionCarries();
    return std::make_unique<PortConnection>(std::move(client), std::move(failed));
  }
  return nullptr;
}

}  // namespace midi
