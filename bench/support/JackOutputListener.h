// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A JACK client of the benchmark's own that reads an instrument's two audio
// outputs every cycle and finds the first sample of a note: the main thread
// arms it with the key's time (on JACK's clock), the audio thread then looks
// for the first sample above a threshold, and reports its frame time.
#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

class JackOutputListener {
 public:
  // The first sample out of the silence floor (the reverb tail rendered while
  // a callback has not rested yet measures below 1e-6; a resting callback gives
  // exact zeros), and the first sample at a level one would hear in a room.
  static constexpr float kThreshold = 1e-5f;         // -100 dBFS
  static constexpr float kAudibleThreshold = 1e-3f;  // -60 dBFS
  static constexpr float kQuietLevel = 1e-5f;        // below it the output counts as fallen silent

  // Throws std::runtime_error when it cannot join the server.
  explicit JackOutputListener(const char* name = "tastiva-bench-listener");
  ~JackOutputListener();
  JackOutputListener(const JackOutputListener&) = delete;
  JackOutputListener& operator=(const JackOutputListener&) = delete;

  jack_client_t* client() const { return client_; }
  jack_nframes_t period() const { return jack_get_buffer_size(client_); }
  jack_nframes_t sampleRate() const { return jack_get_sample_rate(client_); }
  int xruns() const { return xruns_.load(); }
  // Process cycles it has been called for: while they grow, the server runs.
  std::int64_t cycles() const { return cycles_.load(std::memory_order_relaxed); }

  // Connects the audio outputs of `clientName` (its first two); false while it
  // has none. Connections to a client that has gone went with it.
  bool connectOutputsOf(const std::string& clientName);
  // Both inputs still have a connection (a client that left took its own with it).
  bool connectedToOutputs() const;

  struct Onset {
    std::int64_t us = 0, audibleUs = 0;  // first sample above the threshold, above the audible one
    std::int64_t cycleUs = 0;            // the start of the cycle that computed it
    int index = 0;                       // its place in that cycle's buffer
    float floor = 0;                     // the loudest sample of cycles wholly before the key
    bool floorAllZero = true;            // those cycles gave exact zeros (a resting callback)
  };

  // Starts looking for an onset; cycles that end before `keyUs` give the floor.
  void arm(std::int64_t keyUs);
  void setKeyTime(std::int64_t keyUs) { keyUs_.store(keyUs, std::memory_order_relaxed); }
  bool onsetFound() const { return found_.load(std::memory_order_acquire); }
  Onset onset() const { return onset_; }  // once onsetFound()
  // When a cycle last carried a sample above kQuietLevel (monotonic microseconds).
  std::int64_t lastNoisyUs() const { return lastNoisyUs_.load(std::memory_order_relaxed); }

  // How long after its cycle's start each callback began (the first ones), in ms.
  std::vector<double> callbackLagsMs() const;

 private:
  static int process(jack_nframes_t frames, void* data);

  jack_client_t* client_ = nullptr;
  std::array<jack_port_t*, 2> inputs_{};
  std::atomic<int> xruns_{0};
  std::atomic<std::int64_t> cycles_{0};
  std::atomic<bool> armed_{false}, found_{false};
  std::atomic<std::int64_t> keyUs_{0}, lastNoisyUs_{0};
  bool fresh_ = true;  // the audio thread's own: the next armed cycle starts a new onset
  Onset onset_;
  std::array<std::int64_t, 4096> lags_{};
  std::atomic<std::size_t> lagCount_{0};
};

// JACK's time less the monotonic clock's, now: jackd2 stamps its cycles with
// CLOCK_MONOTONIC_RAW, which the monotonic clock leaves behind as NTP slews it.
std::int64_t jackMinusMonotonicUs();

}  // namespace bench
