// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/JackOwnPorts.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "midi/QuietAudioLibraries.h"
#include "platform/MonotonicClock.h"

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
  client_ = client;
  jack_on_info_shutdown(client, shutDown, this);
  in_ = jack_port_register(client, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  out_ = jack_port_register(client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  left_ = jack_port_register(client, "out_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  right_ = jack_port_register(client, "out_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  // The callbacks come before activation and stay: a connection made at any
  // moment finds the client in JACK's cycles.
  const bool ready = in_ && out_ && left_ && right_ && jack_set_process_callback(client, process, this) == 0 &&
                     jack_set_port_connect_callback(client, portConnected, this) == 0 &&
                     jack_set_port_registration_callback(client, portRegistered, this) == 0;
  // Only a server that goes away while the client is opened fails these,
  // and leaves a client that may not be closed any more: it is let go.
  const auto giveUp = [&] {
    client_ = nullptr;
    return false;
  };
  if (!ready) return giveUp();
  // What was sent while no server took it is stale now; no callback reads the ring yet.
  jack_ringbuffer_read_advance(outgoing_, jack_ringbuffer_read_space(outgoing_));
  sampleRate_ = jack_get_sample_rate(client);
  periodFrames_ = jack_get_buffer_size(client);
  // Marked before activating: a shutdown right after it must not be overwritten.
  shutDown_ = false;
  active_ = true;
  if (jack_activate(client) != 0) {
    active_ = false;
    return giveUp();
  }
  if (audioToPlayback_) connectToPlayback(client);
  return true;
}

void JackOwnPorts::connectToPlayback(jack_client_t* client) {
  const char** playback =
      jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
  if (!playback) return;
  if (playback[0]) {
    jack_connect(client, jack_port_name(left_), playback[0]);
    jack_connect(client, jack_port_name(right_), playback[1] ? playback[1] : playback[0]);
  }
  jack_free(playback);
}

bool JackOwnPorts::attachAudio(AudioSource* source, bool toPlayback) {
  {
    const std::lock_guard lock(openMutex_);
    audioToPlayback_ = toPlayback;
  }
  if (!open()) return false;
  const std::lock_guard lock(openMutex_);
  jack_client_t* client = client_.load();
  if (!active_ || !client) return false;
  if (toPlayback) connectToPlayback(client);
  audio_.store(source);
  return true;
}

bool JackOwnPorts::detachAudio(AudioSource* source) {
  AudioSource* expected = source;
  audio_.compare_exchange_strong(expected, nullptr);
  // A cycle that took the source before it went is still in it: it ends
  // soon, since a source never waits.
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + kDetachLimit;
  while (rendering_.load()) {
    if (steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(100us);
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
  audio_.store(nullptr);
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
  if (!out_ || jack_port_connected(out_) == 0) return;  // no one listens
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
  Message message{std::uint8_t(size), {bytes[0], size > 1 ? bytes[1] : std::uint8_t(0), size > 2 ? bytes[2] : std::uint8_t(0)}};
  if (jack_ringbuffer_write_space(outgoing_) < sizeof message) return false;
  jack_ringbuffer_write(outgoing_, reinterpret_cast<const char*>(&message), sizeof message);
  return true;
}

void JackOwnPorts::setReceiver(const void* owner, Receiver receiver, std::function<void()> disconnected) {
  const std::lock_guard lock(receiverMutex_);
  receiverOwner_ = owner;
  receiver_ = std::move(receiver);
  disconnected_ = std::move(disconnected);
}

void JackOwnPorts::removeReceiver(const void* owner) {
  const std::lock_guard lock(receiverMutex_);
  if (receiverOwner_ != owner) return;
  receiverOwner_ = nullptr;
  receiver_ = nullptr;
  disconnected_ = nullptr;
}

int JackOwnPorts::process(jack_nframes_t frames, void* self) {
  auto& ports = *static_cast<JackOwnPorts*>(self);
  const std::int64_t began = platform::monotonicMicroseconds();
  ports.processMidi(frames);
  ports.processAudio(frames);
  const std::int64_t took = platform::monotonicMicroseconds() - began;
  if (took > ports.longestCycleUs_.load(std::memory_order_relaxed))
    ports.longestCycleUs_.store(took, std::memory_order_relaxed);
  ports.cyclesRun_.fetch_add(1, std::memory_order_release);
  return 0;
}

void JackOwnPorts::processMidi(jack_nframes_t frames) {
  void* in = jack_port_get_buffer(in_, frames);
  const std::uint32_t count = jack_midi_get_event_count(in);
  bool received = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    // System exclusive is of no use to the keyboards: short messages only.
    if (jack_midi_event_get(&event, in, i) != 0 || event.size == 0 || event.size > 3) continue;
    Message message{std::uint8_t(event.size), {event.buffer[0], 0, 0}};
    for (std::size_t b = 1; b < event.size; ++b) message.bytes[b] = event.buffer[b];
    if (jack_ringbuffer_write_space(incoming_) < sizeof message) break;
    jack_ringbuffer_write(incoming_, reinterpret_cast<const char*>(&message), sizeof message);
    received = true;
  }
  if (received) sem_post(&incomingWaiting_);

  void* out = jack_port_get_buffer(out_, frames);
  jack_midi_clear_buffer(out);
  Message message;
  while (jack_ringbuffer_peek(outgoing_, reinterpret_cast<char*>(&message), sizeof message) == sizeof message) {
    // A full buffer keeps the rest for the next cycle, in order.
    if (jack_midi_event_write(out, 0, message.bytes, message.size) != 0) break;
    jack_ringbuffer_read_advance(outgoing_, sizeof message);
  }
}

void JackOwnPorts::processAudio(jack_nframes_t frames) {
  auto* left = static_cast<float*>(jack_port_get_buffer(left_, frames));
  auto* right = static_cast<float*>(jack_port_get_buffer(right_, frames));
  rendering_.store(true);
  if (AudioSource* source = audio_.load()) {
    source->render(left, right, frames);
  } else {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
  }
  rendering_.store(false);
}

void JackOwnPorts::shutDown(jack_status_t, const char*, void* self) {
  // Only marked here: libjack forbids closing the client from its callback.
  auto& ports = *static_cast<JackOwnPorts*>(self);
  ports.shutDown_ = true;
  ports.active_ = false;
  ports.sampleRate_ = 0;
  ports.periodFrames_ = 0;
  ports.tellGraphChanged();
}

void JackOwnPorts::portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* self) {
  auto& ports = *static_cast<JackOwnPorts*>(self);
  jack_client_t* client = ports.client_.load();
  if (!client) return;
  const jack_port_t* from = jack_port_by_id(client, a);
  const jack_port_t* to = jack_port_by_id(client, b);
  if (!connected) {
    // A source gone with its notes held and its pedal down: the relay lets them go.
    if (from == ports.in_ || to == ports.in_) {
      ports.inputDisconnected_ = true;
      sem_post(&ports.incomingWaiting_);
    }
    return;
  }
  if (from == ports.out_ || to == ports.out_) ++ports.listenersConnected_;
}

void JackOwnPorts::relayIncoming() {
  for (;;) {
    while (sem_wait(&incomingWaiting_) != 0 && errno == EINTR) {
    }
    const std::lock_guard lock(receiverMutex_);
    Message message;
    while (jack_ringbuffer_read(incoming_, reinterpret_cast<char*>(&message), sizeof message) == sizeof message)
      if (receiver_) receiver_(message.bytes, message.size);
    if (inputDisconnected_.exchange(false) && disconnected_) disconnected_();
  }
}

JackOwnPorts& jackOwnPorts() {
  // Never destroyed: the server's threads and the relay may run until the process ends.
  static JackOwnPorts* ports = new JackOwnPorts;
  return *ports;
}

}  // namespace midi
