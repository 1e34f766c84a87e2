// SPDX-License-Identifier: GPL-3.0-or-later
#include "JackOutputListener.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "XSession.h"
#include "support/JackAudioInputs.h"

namespace bench {

// Joins a running JACK server with two inputs and measures in the process callback, on JACK's
// audio thread. The main thread arms a search and polls found_; the audio thread fills onset_ and
// disarms itself. The two share only atomics, plus onset_ and lags_, which the audio thread alone
// writes. onset_ may be read once found_ is set and until the next arm().
JackOutputListener::JackOutputListener(const char* name) {
  client_ = jack_client_open(name, JackNoStartServer, nullptr);
  if (!client_) throw std::runtime_error("the listener could not open a JACK client");
  inputs_[0] = jack_port_register(client_, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  inputs_[1] = jack_port_register(client_, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(client_, &JackOutputListener::process, this);
  jack_set_xrun_callback(
      client_, [](void* self) { static_cast<JackOutputListener*>(self)->xruns_.fetch_add(1); return 0; }, this);
  if (jack_activate(client_) != 0) {
    // The destructor does not run when the constructor throws, so the client is closed here.
    jack_client_close(client_);
    throw std::runtime_error("the listener could not activate");
  }
}

JackOutputListener::~JackOutputListener() {
  jack_deactivate(client_);
  jack_client_close(client_);
}

bool JackOutputListener::connectOutputsOf(const std::string& clientName) {
  return connectAudioOutputsOf(client_, clientName, {inputs_[0], inputs_[1]});
}

bool JackOutputListener::connectedToOutputs() const {
  return jack_port_connected(inputs_[0]) > 0 && jack_port_connected(inputs_[1]) > 0;
}

void JackOutputListener::arm(std::int64_t keyUs) {
  keyUs_.store(keyUs, std::memory_order_relaxed);
  found_.store(false, std::memory_order_relaxed);
  // Stored last, with release: an audio thread that sees armed_ set also sees the new key time and
  // the cleared found_.
  armed_.store(true, std::memory_order_release);
}

std::vector<double> JackOutputListener::callbackLagsMs() const {
  const std::size_t n = std::min<std::size_t>(lagCount_.load(), lags_.size());
  std::vector<double> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(double(lags_[i]) / 1000.0);
  return out;
}

int JackOutputListener::process(jack_nframes_t frames, void* data) {
  auto* self = static_cast<JackOutputListener*>(data);
  self->cycles_.fetch_add(1, std::memory_order_relaxed);
  jack_nframes_t cycleFrame = 0;
  jack_time_t cycleUs = 0, nextUs = 0;
  float periodUs = 0;
  jack_get_cycle_times(self->client_, &cycleFrame, &cycleUs, &nextUs, &periodUs);
  // Two clocks are in use: lastNoisyUs_ takes this monotonic time, while the lag and the onset
  // times are on JACK's clock.
  const std::int64_t entered = nowMicroseconds();
  const std::size_t lag = self->lagCount_.load(std::memory_order_relaxed);
  // Only the first 4096 lags are kept; the array has a fixed size, so the callback never
  // allocates.
  if (lag < self->lags_.size()) {
    self->lags_[lag] = std::int64_t(jack_get_time()) - std::int64_t(cycleUs);
    self->lagCount_.store(lag + 1, std::memory_order_relaxed);
  }
  const auto* left = static_cast<const float*>(jack_port_get_buffer(self->inputs_[0], frames));
  const auto* right = static_cast<const float*>(jack_port_get_buffer(self->inputs_[1], frames));
  float peak = 0;
  for (jack_nframes_t i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  if (peak > kQuietLevel) self->lastNoisyUs_.store(entered, std::memory_order_relaxed);

  if (!self->armed_.load(std::memory_order_acquire) || self->found_.load(std::memory_order_relaxed)) return 0;
  Onset& o = self->onset_;
  // The reset happens here and not in arm(), so that onset_ has a single writer.
  if (self->fresh_) o = Onset{}, self->fresh_ = false;
  // A cycle that ends by the key's time cannot hold its note, so it only feeds the floor. A cycle
  // the key falls into is searched from its first sample.
  if (std::int64_t(nextUs) <= self->keyUs_.load(std::memory_order_relaxed)) {
    o.floor = std::max(o.floor, peak);
    o.floorAllZero = o.floorAllZero && peak == 0.0f;
    return 0;
  }
  for (jack_nframes_t i = 0; i < frames; ++i) {
    const float v = std::max(std::fabs(left[i]), std::fabs(right[i]));
    // A zero `us` means no onset yet. With samples 0.000001, 0.00002 and 0.002, the second sets
    // `us` and the third audibleUs; the third may come cycles later, as onset_ is kept between
    // cycles.
    if (!o.us && v > kThreshold) {
      o.us = std::int64_t(jack_frames_to_time(self->client_, cycleFrame + i));
      o.cycleUs = std::int64_t(cycleUs);
      o.index = int(i);
    }
    if (o.us && v > kAudibleThreshold) {
      o.audibleUs = std::int64_t(jack_frames_to_time(self->client_, cycleFrame + i));
      self->fresh_ = true;
      self->armed_.store(false, std::memory_order_relaxed);
      // Release publishes the finished onset_ to the thread that sees onsetFound() return true.
      self->found_.store(true, std::memory_order_release);
      return 0;
    }
  }
  return 0;
}

std::int64_t jackMinusMonotonicUs() {
  std::int64_t best = 0, bestSpan = INT64_MAX;
  for (int i = 0; i < 5; ++i) {
    const std::int64_t before = nowMicroseconds();
    const auto jack = std::int64_t(jack_get_time());
    const std::int64_t after = nowMicroseconds();
    // The narrowest bracket leaves the least doubt about when JACK's clock was read. With before
    // 1000, after 1004 and jack 1502, the difference is 1502 - 1002 = 500.
    if (after - before < bestSpan) bestSpan = after - before, best = jack - (before + after) / 2;
  }
  return best;
}

}  // namespace bench
