// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A MIDI source on the JACK server of JACK_DEFAULT_SERVER, as a keyboard's
// driver or a sequencer is one: a client of its own with one MIDI output
// port. Messages handed to it go out in the next process cycle (as many as
// the port's buffer takes; the rest in the cycles after), and each one is
// stamped there, so a benchmark knows when it left.
#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class JackMidiSource {
 public:
  // When one message went out, on CLOCK_MONOTONIC (microseconds).
  struct Stamp {
    std::int64_t writtenAt = 0;          // at the start of the process callback that wrote it
    std::int64_t nominalCycleStart = 0;  // that cycle's start on the driver's schedule (jack_get_cycle_times)
    std::int64_t nextCycleAt = 0;        // when the callback of the cycle after it ran
  };

  explicit JackMidiSource(const std::string& clientName, const std::string& portName = "out");
  ~JackMidiSource();
  JackMidiSource(const JackMidiSource&) = delete;
  JackMidiSource& operator=(const JackMidiSource&) = delete;

  bool opened() const { return client_ != nullptr; }
  std::string portName() const;  // "client:port"
  jack_nframes_t periodFrames() const;
  double sampleRate() const;
  // The largest message one cycle's buffer of the port can carry (0 before
  // the first cycle).
  std::size_t largestMessage() const { return largest_; }

  // Process cycles run so far: a connection made takes effect in the
  // server's cycle after the one it was made in.
  std::uint64_t cycles() const { return cycles_.load(); }

  // How often a connection of its port went, by whomever's doing.
  unsigned disconnections() const { return disconnections_.load(); }

  bool connectTo(const std::string& port);
  bool disconnectFrom(const std::string& port);
  // Takes the port away and back, as a device unplugged and plugged in does.
  bool reregisterPort();

  // Queues a message for the next cycle (one sending thread at a time); false
  // when the queue is full. A message larger than an empty port buffer takes
  // is dropped in the callback. `stamped`: its Stamp is kept.
  bool send(const std::vector<unsigned char>& bytes, bool stamped = false);
  // Waits until everything queued went out; false on timeout.
  bool waitUntilSent(std::chrono::milliseconds timeout);
  // The stamps of the stamped messages sent so far, in order.
  std::vector<Stamp> takeStamps();

 private:
  static int process(jack_nframes_t frames, void* self);
  std::int64_t toMonotonic(jack_time_t t) const { return std::int64_t(t) + clockOffset_; }

  std::string portShortName_;
  jack_client_t* client_ = nullptr;
  std::atomic<jack_port_t*> port_{nullptr};
  jack_ringbuffer_t* pending_ = nullptr;  // [uint32 size|stamped bit][bytes] per message
  jack_ringbuffer_t* stamps_ = nullptr;
  Stamp held_[256];                       // this cycle's stamps, out once the next cycle runs
  int heldCount_ = 0;
  std::atomic<std::size_t> largest_{0};   // seen by the callback in an empty buffer
  std::int64_t clockOffset_ = 0;          // monotonic minus JACK time
  std::atomic<std::uint64_t> queued_{0}, written_{0};
  std::atomic<std::uint64_t> cycles_{0};
  std::atomic<unsigned> disconnections_{0};
};
