// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JackMidiSource.h"

#include <jack/midiport.h>
#include <time.h>

#include <cstring>
#include <thread>

namespace {

// A test's thread and JACK's process callback exchange data through two lock-free ring buffers,
// one for messages and one for their timing. send() queues a size header and the bytes; process()
// moves them into the port's MIDI buffer, holds a Stamp for the marked ones and passes it on in a
// later cycle, where takeStamps() collects it. The counters queued_ and written_ tell
// waitUntilSent() when the callback has caught up. The header's top bit marks a message to be
// stamped, which leaves 31 bits for its size.
constexpr std::uint32_t kStampedBit = 0x80000000u;

std::int64_t monotonicMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

}  // namespace

JackMidiSource::JackMidiSource(const std::string& clientName, const std::string& portName)
    : portShortName_(portName) {
  jack_status_t status;
  // Without a server this fails instead of launching one. client_ and both rings then stay null,
  // which the other methods check for.
  client_ = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
  if (!client_) return;
  // Both rings have to exist before jack_activate(), since process() uses them without a check.
  pending_ = jack_ringbuffer_create(1 << 22);
  stamps_ = jack_ringbuffer_create(sizeof(Stamp) * 65536);
  // libjack's clock is CLOCK_MONOTONIC on Linux, but say so by measuring: the
  // offset between the two, read back to back.
  const std::int64_t before = monotonicMicroseconds();
  const jack_time_t jackNow = jack_get_time();
  const std::int64_t after = monotonicMicroseconds();
  // The midpoint of the two readings stands for the moment JACK's clock was read: 1000 and 1004
  // around a JACK time of 400 give an offset of 602.
  clockOffset_ = (before + after) / 2 - std::int64_t(jackNow);
  port_ = jack_port_register(client_, portShortName_.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(client_, &JackMidiSource::process, this);
  jack_set_port_connect_callback(
      client_,
      [](jack_port_id_t a, jack_port_id_t b, int connected, void* arg) {
        auto* self = static_cast<JackMidiSource*>(arg);
        const jack_port_t* own = self->port_.load();
        // New connections are not counted, nor is anything while port_ is null, as it is for a
        // while in reregisterPort().
        if (connected || !own || !self->client_) return;
        if (jack_port_by_id(self->client_, a) == own || jack_port_by_id(self->client_, b) == own)
          self->disconnections_.fetch_add(1);
      },
      this);
  if (!port_ || jack_activate(client_) != 0) {
    jack_client_close(client_);
    client_ = nullptr;
  }
}

JackMidiSource::~JackMidiSource() {
  // Deactivating first ends the calls of process(), so the rings can be freed below.
  if (client_) {
    jack_deactivate(client_);
    jack_client_close(client_);
  }
  if (pending_) jack_ringbuffer_free(pending_);
  if (stamps_) jack_ringbuffer_free(stamps_);
}

std::string JackMidiSource::portName() const {
  return client_ ? std::string(jack_get_client_name(client_)) + ":" + portShortName_ : std::string();
}

jack_nframes_t JackMidiSource::periodFrames() const { return client_ ? jack_get_buffer_size(client_) : 0; }

double JackMidiSource::sampleRate() const { return client_ ? jack_get_sample_rate(client_) : 0; }

bool JackMidiSource::connectTo(const std::string& port) {
  return client_ && jack_connect(client_, portName().c_str(), port.c_str()) == 0;
}

bool JackMidiSource::disconnectFrom(const std::string& port) {
  return client_ && jack_disconnect(client_, portName().c_str(), port.c_str()) == 0;
}

bool JackMidiSource::reregisterPort() {
  if (!client_) return false;
  // A cycle that starts from here on loads null and returns early, so the old port falls out of
  // use before it is unregistered.
  jack_port_t* old = port_.exchange(nullptr);
  // The callback may still hold the old port for the cycle running now.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (old) jack_port_unregister(client_, old);
  port_ = jack_port_register(client_, portShortName_.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  return port_ != nullptr;
}

bool JackMidiSource::send(const std::vector<unsigned char>& bytes, bool stamped) {
  if (!pending_ || bytes.empty() || bytes.size() >= kStampedBit) return false;
  // Room for header and bytes is checked together, so a message is queued whole or not at all: 3
  // bytes need 7 free.
  if (jack_ringbuffer_write_space(pending_) < sizeof(std::uint32_t) + bytes.size()) return false;
  const std::uint32_t header = std::uint32_t(bytes.size()) | (stamped ? kStampedBit : 0);
  jack_ringbuffer_write(pending_, reinterpret_cast<const char*>(&header), sizeof header);
  jack_ringbuffer_write(pending_, reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ++queued_;
  return true;
}

bool JackMidiSource::waitUntilSent(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Messages dropped by the callback count as written too, so one that is too large does not hold
  // this up until the timeout.
  while (written_ < queued_) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::vector<JackMidiSource::Stamp> JackMidiSource::takeStamps() {
  std::vector<Stamp> out;
  if (!stamps_) return out;
  Stamp s;
  while (jack_ringbuffer_read_space(stamps_) >= sizeof s) {
    jack_ringbuffer_read(stamps_, reinterpret_cast<char*>(&s), sizeof s);
    out.push_back(s);
  }
  return out;
}

int JackMidiSource::process(jack_nframes_t frames, void* arg) {
  auto* self = static_cast<JackMidiSource*>(arg);
  self->cycles_.fetch_add(1);
  jack_port_t* port = self->port_.load();
  if (!port) return 0;
  void* buffer = jack_port_get_buffer(port, frames);
  // JACK wants an output MIDI buffer cleared in each cycle before events are reserved in it.
  jack_midi_clear_buffer(buffer);
  self->largest_ = jack_midi_max_event_size(buffer);
  const std::int64_t now = monotonicMicroseconds();
  // These stamps come from the last cycle that had a port; only now is the time of the following
  // callback known. A stamp that finds the ring full is lost.
  for (int i = 0; i < self->heldCount_; ++i) {
    self->held_[i].nextCycleAt = now;
    if (jack_ringbuffer_write_space(self->stamps_) >= sizeof(Stamp))
      jack_ringbuffer_write(self->stamps_, reinterpret_cast<const char*>(&self->held_[i]), sizeof(Stamp));
  }
  self->heldCount_ = 0;
  jack_nframes_t current = 0;
  jack_time_t cycleStart = 0, nextCycleStart = 0;
  float period = 0;
  jack_get_cycle_times(self->client_, &current, &cycleStart, &nextCycleStart, &period);
  bool wroteAny = false;
  std::uint32_t header = 0;
  // Everything queued, in order, until the port's buffer for this cycle is full.
  while (jack_ringbuffer_peek(self->pending_, reinterpret_cast<char*>(&header), sizeof header) == sizeof header) {
    const std::size_t size = header & ~kStampedBit;
    if (jack_ringbuffer_read_space(self->pending_) < sizeof header + size) break;  // still being written
    // Asked only when it fits: libjack complains of every reserve that fails.
    jack_midi_data_t* place = size <= jack_midi_max_event_size(buffer) ? jack_midi_event_reserve(buffer, 0, size) : nullptr;
    // Larger than an empty buffer takes: it can never go; dropped.
    if (!place && wroteAny) break;
    // The peek left the message queued, so each break above retries it in the next cycle; from
    // here on it is consumed.
    jack_ringbuffer_read_advance(self->pending_, sizeof header);
    if (place) {
      jack_ringbuffer_read(self->pending_, reinterpret_cast<char*>(place), size);
      wroteAny = true;
    } else {
      // The bytes are skipped along with their header, or the next peek would read them as a size.
      jack_ringbuffer_read_advance(self->pending_, size);
    }
    // Past 256 stamped messages in one cycle, the rest still go out but leave no Stamp.
    if ((header & kStampedBit) && self->heldCount_ < int(std::size(self->held_)))
      self->held_[self->heldCount_++] = Stamp{now, self->toMonotonic(cycleStart), 0};
    ++self->written_;
  }
  return 0;
}
