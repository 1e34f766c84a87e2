// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/MidiInput.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

#include "midi/JackOwnPorts.h"
#include "midi/QuietAudioLibraries.h"
#include "midi/SilencedCerr.h"

namespace midi {
namespace {

constexpr const char* kClientName = "Tastiva";

void ignoreError(RtMidiError::Type, const std::string&, void*) {}

// RtMidi's callback is told which client it is for: the input and the way.
struct Way {
  MidiInput* input;
  InputSource source;
};

void onMessage(double, std::vector<unsigned char>* message, void* way) {
  const auto& w = *static_cast<const Way*>(way);
  if (message && !message->empty()) w.input->take(w.source, message->data(), message->size());
}

// RtMidi's JACK client crashes in libjack when it opens a port without a
// server: the server is asked first, without starting one.
bool jackServerRuns() {
  jack_status_t status;
  jack_client_t* probe = jack_client_open("Tastiva probe", JackNoStartServer, &status);
  if (!probe) return false;
  jack_client_close(probe);
  return true;
}

// An input client of that system; nullptr when the system is not there
// (RtMidi's ALSA constructor throws without a sequencer).
std::unique_ptr<RtMidiIn> makeClient(RtMidi::Api api) {
  quietAudioLibraries();
  if (api == RtMidi::UNIX_JACK && !jackServerRuns()) return nullptr;
  SilencedCerr quiet;
  try {
    auto client = std::make_unique<RtMidiIn>(api, kClientName);
    client->setErrorCallback(ignoreError, nullptr);
    client->ignoreTypes(/*sysex=*/true, /*time=*/true, /*sense=*/true);
    return client;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

struct MidiInput::Clients {
  std::vector<std::unique_ptr<RtMidiIn>> open;
  bool chosenSourceOpen = false;
  Way ownAlsaPort;
  Way chosenSource;
};

MidiInput::MidiInput(Receiver receiver) : receiver_(std::move(receiver)), clients_(std::make_unique<Clients>()) {
  clients_->ownAlsaPort = {this, InputSource::OwnAlsaPort};
  clients_->chosenSource = {this, InputSource::ChosenSource};
  jackOwnPorts().setReceiver(
      this, [this](const unsigned char* bytes, std::size_t size) { take(InputSource::OwnJackPort, bytes, size); },
      [this] { sourceGone(InputSource::OwnJackPort); });
}

MidiInput::~MidiInput() {
  jackOwnPorts().removeReceiver(this);
  *alive_ = false;
  std::vector<std::unique_ptr<RtMidiIn>> closing;
  {
    const std::lock_guard lock(mutex_);
    closing.swap(clients_->open);
  }
  // RtMidi stops its threads as the clients go, outside the lock their callbacks take.
}

bool MidiInput::open(const std::string& source) {
  // JACK's own port "midi_in" shares the client "Tastiva" with the own
  // output port, and stays open (with what connects to it) across openings.
  jackOwnPorts().open();
  std::vector<std::unique_ptr<RtMidiIn>> opened;
  bool sourceOpened = source.empty();
  for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
    // The own port of the ALSA sequencer: "Tastiva input".
    if (api == RtMidi::LINUX_ALSA) {
      if (auto own = makeClient(api)) {
        SilencedCerr quiet;
        try {
          own->setCallback(onMessage, &clients_->ownAlsaPort);
          own->openVirtualPort("Tastiva input");
          opened.push_back(std::move(own));
        } catch (...) {
        }
      }
    }
    if (source.empty()) continue;
    auto from = makeClient(api);
    if (!from) continue;
    SilencedCerr quiet;
    try {
      const unsigned count = from->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        if (from->getPortName(i) != source) continue;
        from->setCallback(onMessage, &clients_->chosenSource);
        from->openPort(i, "from " + source);
        opened.push_back(std::move(from));
        sourceOpened = true;
        break;
      }
    } catch (...) {
    }
  }
  std::vector<std::unique_ptr<RtMidiIn>> closing;
  bool chosenSourceClosed = false;
  {
    const std::lock_guard lock(mutex_);
    closing.swap(clients_->open);
    clients_->open = std::move(opened);
    chosenSourceClosed = std::exchange(clients_->chosenSourceOpen, sourceOpened && !source.empty());
  }
  // What the source connected before held is let go once its last messages are in.
  closing.clear();
  if (chosenSourceClosed) sourceGone(InputSource::ChosenSource);
  return sourceOpened;
}

bool MidiInput::available() const {
  {
    const std::lock_guard lock(mutex_);
    if (!clients_->open.empty()) return true;
  }
  return jackOwnPorts().running();
}

std::vector<MidiPort> MidiInput::listSources() {
  std::vector<MidiPort> sources;
  for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
    auto client = makeClient(api);
    if (!client) continue;
    SilencedCerr quiet;
    try {
      const unsigned count = client->getPortCount();
      for (unsigned i = 0; i < count; ++i) {
        std::string name = client->getPortName(i);
        // Not its own ports: playing into itself would strike every key twice.
        if (name.rfind(kClientName, 0) == 0) continue;
        sources.push_back({api == RtMidi::LINUX_ALSA ? MidiPortSystem::Alsa : MidiPortSystem::Jack, std::move(name)});
      }
    } catch (...) {
    }
  }
  return sources;
}

void MidiInput::take(InputSource source, const unsigned char* bytes, std::size_t size) {
  const std::uint8_t status = bytes[0];
  // Channel messages only, whole: system messages of any length mean nothing here.
  if (status < 0x80 || status >= 0xF0) return;
  const std::size_t length = Message::sizeForStatus(status);
  if (size < length) return;
  queue({source, Message(status, length > 1 ? bytes[1] & 0x7F : 0, length > 2 ? bytes[2] & 0x7F : 0)});
}

void MidiInput::sourceGone(InputSource source) { queue(InputEvent::gone(source)); }

void MidiInput::queue(const InputEvent& event) {
  bool first = false;
  {
    const std::lock_guard lock(mutex_);
    first = queue_.empty();
    queue_.push_back(event);
  }
  // One wake-up for a batch: later messages join the queue until the GUI takes it.
  if (!first) return;
  std::weak_ptr<bool> alive = alive_;
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app,
        [this, alive] {
          if (!alive.expired() && *alive.lock()) deliver();
        },
        Qt::QueuedConnection);
}

void MidiInput::deliver() {
  std::vector<InputEvent> batch;
  {
    const std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  if (!batch.empty() && receiver_) receiver_(batch);
}

}  // namespace midi
