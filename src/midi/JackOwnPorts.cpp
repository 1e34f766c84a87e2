// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/JackOwnPorts.h"

#include <jack/midiport.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "midi/QuietAudioLibraries.h"

namespace midi {
namespace {

constexpr const char* kClientName = "Tastiva";
// Far more than a cycle's worth of a hand on the keys or a flood of input.
constexpr std::size_t kRingBytes = 16384;

}  // namespace

JackOwnPorts::JackOwnPorts()
    : outgoing_(jack_ringbuffer_create(kRingBytes)), incoming_(jack_ringbuffer_create(kRingBytes)) {
  // Kept in memory: the process callback must not wait for a page.
  jack_ringbuffer_mlock(outgoing_);
  jack_ringbuffer_mlock(incoming_);
  sem_init(&incomingWaiting_, 0, 0);
}

bool JackOwnPorts::open() {
  const std::lock_guard lock(openMutex_);
  if (active_) return true;
  // A client whose server shut it down is let go, never closed: libjack
  // crashes closing it (the next client opened cleans up after it).
  client_ = nullptr;
  if (!relayStarted_) {
    std::thread([this] { relayIncoming(); }).detach();
    relayStarted_ = true;
  }
  quietAudioLibraries();
  jack_status_t status;
  jack_client_t* client = jack_client_open(kClientName, JackNoStartServer, &status);
  if (!client) return false;
  in_ = jack_port_register(client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  out_ = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  client_ = client;
  // No process callback yet: see carryIfConnected().
  if (!in_ || !out_ || jack_set_port_connect_callback(client, portConnected, this) != 0 ||
      jack_set_port_registration_callback(client, portRegistered, this) != 0) {
    jack_client_close(client);
    client_ = nullptr;
    return false;
  }
  jack_on_shutdown(client, shutDown, this);
  // What was sent while no server took it is stale now; no callback reads the ring yet.
  jack_ringbuffer_read_advance(outgoing_, jack_ringbuffer_read_space(outgoing_));
  // Marked before activating: a shutdown right after it must not be overwritten.
  shutDown_ = false;
  carrying_ = false;
  active_ = true;
  if (jack_activate(client) != 0) {
    active_ = false;
    jack_client_close(client);
    client_ = nullptr;
    return false;
  }
  return true;
}

bool JackOwnPorts::recover() { return running() || open(); }

void JackOwnPorts::close() {
  // An opening that a wedged server keeps waiting must not keep the program from ending.
  const std::unique_lock lock(openMutex_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  shutDown_ = false;
  waitForQueuedToLeave();
  // Only a client whose server still runs is closed (see open()).
  if (active_.exchange(false)) jack_client_close(client_);
  client_ = nullptr;
}

void JackOwnPorts::waitForQueuedToLeave() {
  // The last messages (the notes' ends, as the program ends) are only in the
  // ring: closing at once would take them away with the port. The cycle that
  // empties the ring hands them to the listeners, whose part of that cycle
  // has run once the next cycle of ours has ended.
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + kDrainLimit;
  const auto waitUntil = [&](const auto& done) {
    while (!done()) {
      if (!active_ || steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  };
  if (!carrying_) return;  // nothing was queued: no one listened
  if (!waitUntil([this] { return jack_ringbuffer_read_space(outgoing_) == 0; })) return;
  // Read before the emptying cycle counted itself, or after: two more counts
  // cover both.
  const std::uint64_t emptiedBy = cyclesRun_.load() + 2;
  waitUntil([&] { return cyclesRun_.load() >= emptiedBy; });
}

std::string JackOwnPorts::clientName() const {
  jack_client_t* client = client_.load();
  return client && active_ ? std::string(jack_get_client_name(client)) : std::string();
}

bool JackOwnPorts::withClient(const std::function<void(jack_client_t*)>& run) {
  const std::lock_guard lock(openMutex_);
  jack_client_t* client = client_.load();
  if (!active_ || !client) return false;
  run(client);
  return true;
}

void JackOwnPorts::setGraphChanged(std::function<void()> changed) {
  const std::lock_guard lock(graphChangedMutex_);
  graphChanged_ = std::move(changed);
}

void JackOwnPorts::tellGraphChanged() {
  const std::lock_guard lock(graphChangedMutex_);
  if (graphChanged_) graphChanged_();
}

void JackOwnPorts::portRegistered(jack_port_id_t, int, void* self) {
  static_cast<JackOwnPorts*>(self)->tellGraphChanged();
}

bool JackOwnPorts::send(const unsigned char* bytes, std::size_t size) {
  if (!active_ || size == 0 || size > 3) return false;
  if (!carrying_) return true;  // no one has listened yet
  Message message{std::uint8_t(size), {bytes[0], size > 1 ? bytes[1] : std::uint8_t(0), size > 2 ? bytes[2] : std::uint8_t(0)}};
  if (jack_ringbuffer_write_space(outgoing_) < sizeof message) return false;
  jack_ringbuffer_write(outgoing_, reinterpret_cast<const char*>(&message), sizeof message);
  return true;
}

void JackOwnPorts::setReceiver(const void* owner, Receiver receiver) {
  const std::lock_guard lock(receiverMutex_);
  receiverOwner_ = owner;
  receiver_ = std::move(receiver);
}

void JackOwnPorts::removeReceiver(const void* owner) {
  const std::lock_guard lock(receiverMutex_);
  if (receiverOwner_ != owner) return;
  receiverOwner_ = nullptr;
  receiver_ = nullptr;
}

int JackOwnPorts::process(jack_nframes_t frames, void* self) {
  auto& ports = *static_cast<JackOwnPorts*>(self);
  void* in = jack_port_get_buffer(ports.in_, frames);
  const std::uint32_t count = jack_midi_get_event_count(in);
  bool received = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    // System exclusive is of no use to the keyboards: short messages only.
    if (jack_midi_event_get(&event, in, i) != 0 || event.size == 0 || event.size > 3) continue;
    Message message{std::uint8_t(event.size), {event.buffer[0], 0, 0}};
    for (std::size_t b = 1; b < event.size; ++b) message.bytes[b] = event.buffer[b];
    if (jack_ringbuffer_write_space(ports.incoming_) < sizeof message) break;
    jack_ringbuffer_write(ports.incoming_, reinterpret_cast<const char*>(&message), sizeof message);
    received = true;
  }
  if (received) sem_post(&ports.incomingWaiting_);

  void* out = jack_port_get_buffer(ports.out_, frames);
  jack_midi_clear_buffer(out);
  Message message;
  while (jack_ringbuffer_peek(ports.outgoing_, reinterpret_cast<char*>(&message), sizeof message) == sizeof message) {
    // A full buffer keeps the rest for the next cycle, in order.
    if (jack_midi_event_write(out, 0, message.bytes, message.size) != 0) break;
    jack_ringbuffer_read_advance(ports.outgoing_, sizeof message);
  }
  ports.cyclesRun_.fetch_add(1, std::memory_order_release);
  return 0;
}

void JackOwnPorts::shutDown(void* self) {
  // Only marked here: libjack forbids closing the client from its callback.
  auto& ports = *static_cast<JackOwnPorts*>(self);
  ports.active_ = false;
  ports.shutDown_ = true;
  ports.tellGraphChanged();
}

void JackOwnPorts::portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* self) {
  auto& ports = *static_cast<JackOwnPorts*>(self);
  jack_client_t* client = ports.client_.load();
  if (!connected || !client) return;
  const jack_port_t* from = jack_port_by_id(client, a);
  const jack_port_t* to = jack_port_by_id(client, b);
  if (from == ports.out_ || to == ports.out_) ++ports.listenersConnected_;
  // libjack forbids (de)activating from its callbacks: the relay thread does it.
  if (!ports.carrying_ && (from == ports.out_ || to == ports.out_ || from == ports.in_ || to == ports.in_)) {
    ports.connectionMade_ = true;
    sem_post(&ports.incomingWaiting_);
  }
}

void JackOwnPorts::carryIfConnected() {
  const std::lock_guard lock(openMutex_);
  jack_client_t* client = client_.load();
  if (!active_ || carrying_ || !client) return;
  // Deactivating disconnects the ports: what was connected is connected again.
  std::vector<std::pair<std::string, std::string>> connections;
  for (jack_port_t* port : {in_, out_}) {
    const char** others = jack_port_get_all_connections(client, port);
    for (const char** other = others; other && *other; ++other)
      if (port == in_)
        connections.emplace_back(*other, jack_port_name(in_));
      else
        connections.emplace_back(jack_port_name(out_), *other);
    jack_free(others);
  }
  if (connections.empty()) return;
  // Nothing that waits in the ring was meant for the listeners that came now.
  jack_ringbuffer_read_advance(outgoing_, jack_ringbuffer_read_space(outgoing_));
  if (jack_deactivate(client) != 0) return;
  carrying_ = jack_set_process_callback(client, process, this) == 0;
  if (jack_activate(client) != 0) {
    active_ = false;  // lost: recover() opens them anew
    shutDown_ = true;
    return;
  }
  for (const auto& [from, to] : connections) jack_connect(client, from.c_str(), to.c_str());
}

void JackOwnPorts::relayIncoming() {
  for (;;) {
    while (sem_wait(&incomingWaiting_) != 0 && errno == EINTR) {
    }
    if (connectionMade_.exchange(false)) carryIfConnected();
    const std::lock_guard lock(receiverMutex_);
    Message message;
    while (jack_ringbuffer_read(incoming_, reinterpret_cast<char*>(&message), sizeof message) == sizeof message)
      if (receiver_) receiver_(message.bytes, message.size);
  }
}

JackOwnPorts& jackOwnPorts() {
  // Never destroyed: the server's threads and the relay may run until the process ends.
  static JackOwnPorts* ports = new JackOwnPorts;
  return *ports;
}

}  // namespace midi
