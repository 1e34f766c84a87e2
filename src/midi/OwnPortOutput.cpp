// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/OwnPortOutput.h"

#include <rtmidi/RtMidi.h>

#include "midi/JackOwnPorts.h"
#include "midi/QuietAudioLibraries.h"
#include "midi/SilencedCerr.h"

namespace midi {
namespace {

// Connects the program's own port to its senders: each message goes to the JACK port and, where an
// ALSA client could be made, to the ALSA port too. openOwnPort() makes that connection and asks
// JACK only whether its client already runs. ownPortThere() answers just whether either system
// takes the port, and opens the JACK client on the way.
void ignoreError(RtMidiError::Type, const std::string&, void*) {}

// The ALSA port; nullptr without a sequencer (RtMidi's ALSA constructor throws then).
std::unique_ptr<RtMidiOut> openAlsaPort() {
  quietAudioLibraries();
  SilencedCerr quiet;
  try {
    auto client = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Tastiva");
    client->setErrorCallback(ignoreError, nullptr);
    client->openVirtualPort("Tastiva output");
    return client;
  } catch (...) {
    return nullptr;
  }
}

class OwnPortConnection : public MidiConnection {
 public:
  explicit OwnPortConnection(std::unique_ptr<RtMidiOut> alsa) : alsa_(std::move(alsa)) {}

  bool send(const Message& message) override {
    const auto bytes = message.bytes();
    if (bytes.empty()) return false;
    // One system taking the message is enough: JACK's answer stands unless ALSA succeeds, and a
    // throw from ALSA leaves it as it was.
    bool sent = jackOwnPorts().send(bytes.data(), bytes.size());
    if (alsa_) {
      try {
        alsa_->sendMessage(bytes.data(), bytes.size());
        sent = true;
      } catch (...) {
      }
    }
    return sent;
  }

 private:
  std::unique_ptr<RtMidiOut> alsa_;
};

}  // namespace

std::unique_ptr<MidiConnection> openOwnPort() {
  auto alsa = openAlsaPort();
  if (!alsa && !jackOwnPorts().running()) return nullptr;
  return std::make_unique<OwnPortConnection>(std::move(alsa));
}

bool ownPortThere() {
  if (jackOwnPorts().open()) return true;
  quietAudioLibraries();
  SilencedCerr quiet;
  try {
    // Made only to see whether the constructor throws; the client is gone again on return.
    RtMidiOut sequencer(RtMidi::LINUX_ALSA, "Tastiva");
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace midi
