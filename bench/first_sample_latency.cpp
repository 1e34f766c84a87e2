// SPDX-License-Identifier: GPL-3.0-or-later
// Key to first sample: what the player hears. The real program plays through
// its built-in synthesizer on a private JACK server (dummy driver, periods of
// 64 and then 256 frames); a JACK client of this benchmark reads the
// synthesizer's outputs. Each strike is a computer key sent through the X
// server (XTEST); its latency runs from the moment the key was sent to the
// frame time of the first sample of its note above a threshold, turned into
// CLOCK_MONOTONIC (jack_frames_to_time gives JACK's clock, which jackd2 takes
// from CLOCK_MONOTONIC_RAW: the two are compared before each strike). A sample's frame time is
// the first frame of the cycle that computed it plus its place in the
// buffer: the moment the graph hands it on (a sound card would play it a
// period later, the driver's playback latency).
#include <fluidsynth.h>
#include <jack/jack.h>
#include <time.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>

#include "midi/FluidSynthGlue.h"
#include "support/ChildProgram.h"
#include "support/JackAudioInputs.h"
#include "support/JackTestServer.h"
#include "support/PrivateDevShm.h"
#include "support/MachineLoad.h"
#include "support/Options.h"
#include "support/Statistics.h"
#include "support/TastivaRun.h"

namespace {

using namespace bench;

// The A row: the lower keyboard plays a white key for each, at velocity 127.
constexpr unsigned kKeycodes[] = {38, 39, 40, 41, 42, 43, 44, 45, 46};
constexpr int kNotes[] = {60, 62, 64, 65, 67, 69, 71, 72, 74};
// The first sample out of the silence floor (the reverb tail rendered while
// the callback has not rested yet measures below 1e-6; a resting callback gives
// exact zeros), and the first sample at a level one would hear in a room.
constexpr float kThreshold = 1e-5f;         // -100 dBFS
constexpr float kAudibleThreshold = 1e-3f;  // -60 dBFS
constexpr float kQuietLevel = 1e-5f;        // below it the output counts as fallen silent
constexpr double kRestSeconds = 4.5;    // longer than the synthesizer's 3 s effect tail: its callback rests

// Reads the synthesizer's two outputs every cycle. The main thread arms it
// before a strike; the audio thread then looks for the strike's first sample.
class OutputListener {
 public:
  OutputListener() {
    client_ = jack_client_open("tastiva-bench-listener", JackNoStartServer, nullptr);
    if (!client_) throw std::runtime_error("the listener could not open a JACK client");
    inputs_[0] = jack_port_register(client_, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    inputs_[1] = jack_port_register(client_, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &OutputListener::process, this);
    jack_set_xrun_callback(
        client_, [](void* self) { static_cast<OutputListener*>(self)->xruns_.fetch_add(1); return 0; }, this);
    if (jack_activate(client_) != 0) throw std::runtime_error("the listener could not activate");
  }
  ~OutputListener() {
    jack_deactivate(client_);
    jack_client_close(client_);
  }

  jack_client_t* client() const { return client_; }
  jack_nframes_t period() const { return jack_get_buffer_size(client_); }
  jack_nframes_t sampleRate() const { return jack_get_sample_rate(client_); }
  int xruns() const { return xruns_.load(); }

  // Connects the synthesizer's audio outputs; false while it has none.
  bool connectOutputsOf(const char* clientName) {
    return connectAudioOutputsOf(client_, clientName, {inputs_[0], inputs_[1]});
  }

  struct Onset {
    std::int64_t us = 0, audibleUs = 0;  // first sample above the threshold, above the audible one
    std::int64_t cycleUs = 0;         // the start of the cycle that computed it
    int index = 0;                    // its place in that cycle's buffer
    float floor = 0;                  // the loudest sample of cycles wholly before the key
    bool floorAllZero = true;         // those cycles gave exact zeros (a resting callback)
  };

  // Starts looking for an onset; cycles that end before `keyUs` give the floor.
  void arm(std::int64_t keyUs) {
    keyUs_.store(keyUs, std::memory_order_relaxed);
    found_.store(false, std::memory_order_relaxed);
    armed_.store(true, std::memory_order_release);
  }
  void setKeyTime(std::int64_t keyUs) { keyUs_.store(keyUs, std::memory_order_relaxed); }
  bool onsetFound() const { return found_.load(std::memory_order_acquire); }
  Onset onset() const { return onset_; }  // once onsetFound()
  std::int64_t lastNoisyUs() const { return lastNoisyUs_.load(std::memory_order_relaxed); }

  // Audio thread: how long after its cycle's start each callback began (the first ones).
  std::vector<double> callbackLagsMs() const {
    const std::size_t n = std::min<std::size_t>(lagCount_.load(), lags_.size());
    std::vector<double> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(double(lags_[i]) / 1000.0);
    return out;
  }

 private:
  static int process(jack_nframes_t frames, void* data) {
    auto* self = static_cast<OutputListener*>(data);
    jack_nframes_t cycleFrame = 0;
    jack_time_t cycleUs = 0, nextUs = 0;
    float periodUs = 0;
    jack_get_cycle_times(self->client_, &cycleFrame, &cycleUs, &nextUs, &periodUs);
    const std::int64_t entered = nowMicroseconds();
    const std::size_t lag = self->lagCount_.load(std::memory_order_relaxed);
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
    if (self->fresh_) o = Onset{}, self->fresh_ = false;
    if (std::int64_t(nextUs) <= self->keyUs_.load(std::memory_order_relaxed)) {
      o.floor = std::max(o.floor, peak);
      o.floorAllZero = o.floorAllZero && peak == 0.0f;
      return 0;
    }
    for (jack_nframes_t i = 0; i < frames; ++i) {
      const float v = std::max(std::fabs(left[i]), std::fabs(right[i]));
      if (!o.us && v > kThreshold) {
        o.us = std::int64_t(jack_frames_to_time(self->client_, cycleFrame + i));
        o.cycleUs = std::int64_t(cycleUs);
        o.index = int(i);
      }
      if (o.us && v > kAudibleThreshold) {
        o.audibleUs = std::int64_t(jack_frames_to_time(self->client_, cycleFrame + i));
        self->fresh_ = true;
        self->armed_.store(false, std::memory_order_relaxed);
        self->found_.store(true, std::memory_order_release);
        return 0;
      }
    }
    return 0;
  }

  jack_client_t* client_ = nullptr;
  std::array<jack_port_t*, 2> inputs_{};
  std::atomic<int> xruns_{0};
  std::atomic<bool> armed_{false}, found_{false};
  std::atomic<std::int64_t> keyUs_{0}, lastNoisyUs_{0};
  bool fresh_ = true;  // the audio thread's own: the next armed cycle starts a new onset
  Onset onset_;
  std::array<std::int64_t, 4096> lags_{};
  std::atomic<std::size_t> lagCount_{0};
};

std::int64_t clockMicroseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::int64_t(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

// JACK's microseconds (jack_get_time) less a clock's, read side by side: the
// smallest and largest difference over 1000 readings.
struct ClockOffset {
  double min = 1e300, max = -1e300;
};
ClockOffset jackClockAgainst(clockid_t clock) {
  ClockOffset o;
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t before = clockMicroseconds(clock);
    const auto jack = std::int64_t(jack_get_time());
    const std::int64_t after = clockMicroseconds(clock);
    const double d = double(jack) - double(before + after) / 2;
    o.min = std::min(o.min, d);
    o.max = std::max(o.max, d);
  }
  return o;
}

// JACK's time less the monotonic clock's, now: jackd2 stamps its cycles with
// CLOCK_MONOTONIC_RAW, which the monotonic clock leaves behind as NTP slews it.
std::int64_t jackMinusMonotonicUs() {
  std::int64_t best = 0, bestSpan = INT64_MAX;
  for (int i = 0; i < 5; ++i) {
    const std::int64_t before = nowMicroseconds();
    const auto jack = std::int64_t(jack_get_time());
    const std::int64_t after = nowMicroseconds();
    if (after - before < bestSpan) bestSpan = after - before, best = jack - (before + after) / 2;
  }
  return best;
}

// The soundfont's own attack: FluidSynth alone, no audio driver, renders each
// note the benchmark strikes from the block of its note-on; the frames from
// the block's start to the first sample above each threshold.
struct Attack {
  Summary toThreshold, toAudible;
};
Attack soundfontAttack(const std::string& soundfont) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", 48000);
  fluid_synth_t* synth = new_fluid_synth(settings);
  std::vector<double> toThreshold, toAudible;
  if (fluid_synth_sfload(synth, soundfont.c_str(), 1) != FLUID_FAILED) {
    fluid_synth_program_change(synth, 0, 0);
    for (const int note : kNotes) {
      std::vector<float> left(4096), right(4096);
      float* outputs[] = {left.data(), right.data()};
      fluid_synth_noteon(synth, 0, note, 127);
      fluid_synth_process(synth, int(left.size()), 0, nullptr, 2, outputs);
      fluid_synth_all_sounds_off(synth, 0);
      auto first = [&](float level) {
        for (std::size_t i = 0; i < left.size(); ++i)
          if (std::max(std::fabs(left[i]), std::fabs(right[i])) > level) return double(i);
        return double(left.size());
      };
      toThreshold.push_back(first(kThreshold));
      toAudible.push_back(first(kAudibleThreshold));
      // Reverb and chorus of this note out of the way of the next.
      for (int b = 0; b < 50; ++b) fluid_synth_process(synth, int(left.size()), 0, nullptr, 2, outputs);
    }
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return {summarize(toThreshold), summarize(toAudible)};
}

void writeSynthSettings(const TastivaRun& run) {
  makeFolders(run.configFolder() + "/Tastiva");
  writeWholeFile(run.configFolder() + "/Tastiva/Tastiva.conf",
                 "[synth]\naudio=jack\njack-autoconnect=false\nsoundfont=" + midi::systemSoundfonts().front() + "\n");
}

void waitFor(const char* what, std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) throw std::runtime_error(std::string("timed out waiting for ") + what);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void measure(const Options& options, int periodFrames, int strikes) {
  JackTestServer server(periodFrames);
  if (!server.running()) throw std::runtime_error("the JACK test server did not start: " + server.log().toStdString());
  OutputListener listener;
  const ClockOffset monotonic = jackClockAgainst(CLOCK_MONOTONIC), raw = jackClockAgainst(CLOCK_MONOTONIC_RAW);

  XSession x;
  TastivaRun run(x, options.program, /*capture=*/false);
  writeSynthSettings(run);
  run.start();
  waitFor("the synthesizer's JACK outputs", std::chrono::seconds(30),
          [&] { return listener.connectOutputsOf("Tastiva"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));

  std::mt19937 random{unsigned(periodFrames)};
  std::uniform_int_distribution<int> pause(150'000, 650'000), hold(40'000, 120'000);
  std::vector<double> all, rested, rendering, audible, cycleAfterKey, index, floors;
  int allZeroFloors = 0, beforeKey = 0;
  const int xrunsBefore = listener.xruns();
  for (int i = 0; i < strikes; ++i) {
    const bool rest = i % 4 == 3;  // every fourth strike finds the callback resting
    waitFor("the output to fall silent", std::chrono::seconds(10),
            [&] { return nowMicroseconds() - listener.lastNoisyUs() > 200'000; });
    // Jittered either way, so that the key falls anywhere in the JACK cycle.
    sleepMicroseconds((rest ? std::int64_t(kRestSeconds * 1e6) : 0) + pause(random));
    // Armed first with a key time ahead, so that the cycles before the key give the floor.
    const std::int64_t offset = jackMinusMonotonicUs();
    listener.arm(nowMicroseconds() + offset + 30'000);
    sleepMicroseconds(30'000);
    const unsigned keycode = kKeycodes[std::size_t(i) % std::size(kKeycodes)];
    listener.setKeyTime(nowMicroseconds() + offset);
    const std::int64_t sent = x.keyDown(keycode) + offset;  // on JACK's clock from here on
    listener.setKeyTime(sent);
    waitFor("the strike's first sample", std::chrono::seconds(5), [&] { return listener.onsetFound(); });
    sleepMicroseconds(hold(random));
    x.keyUp(keycode);
    const OutputListener::Onset o = listener.onset();
    if (o.us < sent) ++beforeKey;
    const double ms = double(o.us - sent) / 1000.0;
    all.push_back(ms);
    (rest ? rested : rendering).push_back(ms);
    audible.push_back(double(o.audibleUs - sent) / 1000.0);
    cycleAfterKey.push_back(double(o.cycleUs - sent) / 1000.0);
    index.push_back(o.index);
    floors.push_back(o.floor);
    allZeroFloors += o.floorAllZero;
  }
  if (!run.process().running()) throw std::runtime_error("the program ended during the benchmark");

  const double periodMs = 1000.0 * listener.period() / listener.sampleRate();
  const Summary s = summarize(all);
  const double target = periodMs + 1.0;
  std::printf("period %u frames at %u Hz = %.2f ms (jackd --no-realtime -d dummy; %s)\n", listener.period(),
              listener.sampleRate(), periodMs, machineLoad().c_str());
  std::printf("  JACK's clock: jack_get_time() less CLOCK_MONOTONIC %.1f to %.1f us, less CLOCK_MONOTONIC_RAW %.1f "
              "to %.1f us (1000 readings each); the key times are moved onto JACK's clock before each strike\n",
              monotonic.min, monotonic.max, raw.min, raw.max);
  std::printf("  the listener's callback after its cycle's start: %s\n",
              describe(summarize(listener.callbackLagsMs()), "ms", 3).c_str());
  std::printf("  silence floor before each key: max |sample| %.3g (%d of %zu windows exact zeros); onset threshold "
              "%.0e (-100 dBFS)\n",
              summarize(floors).max, allZeroFloors, floors.size(), double(kThreshold));
  std::printf("  key -> first sample:           %s  (target p99 <= period + 1 ms = %.2f ms): %s\n",
              describe(s, "ms", 3).c_str(), target, verdict(s.p99 <= target && beforeKey == 0));
  std::printf("    the callback resting (%.1f s of silence): %s\n", kRestSeconds, describe(summarize(rested), "ms", 3).c_str());
  std::printf("    the callback rendering:         %s\n", describe(summarize(rendering), "ms", 3).c_str());
  std::printf("    first sample above %.0e (-60 dBFS): %s\n", double(kAudibleThreshold),
              describe(summarize(audible), "ms", 3).c_str());
  std::printf("  the cycle that computed it began after the key: %s\n",
              describe(summarize(cycleAfterKey), "ms", 3).c_str());
  std::printf("  first sample's place in that cycle's buffer: %s\n", describe(summarize(index), "frames", 0).c_str());
  std::printf("  xruns during the strikes: %d; onsets before their key: %d\n", listener.xruns() - xrunsBefore,
              beforeKey);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: JACK's servers and clients in a /dev/shm of this program's own.
  testsupport::enterPrivateDevShm();
  setvbuf(stdout, nullptr, _IOLBF, 0);
  QCoreApplication app(argc, argv);  // the JACK server's helpers are Qt processes
  const Options options = parseOptions(argc, argv, "Key to first sample through JACK.", TASTIVA_PROGRAM);
  const int strikes = options.quick ? 8 : 100;
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) {
    std::printf("skipped: %s\n", qPrintable(why));
    return 0;
  }
  try {
    std::printf("the real program's built-in synthesizer on JACK, from the XTEST key press to the first sample "
                "of its note at the synthesizer's output (its frame time on the monotonic clock)\n");
    const Attack attack = soundfontAttack(midi::systemSoundfonts().front());
    std::printf("the soundfont's attack (%s, FluidSynth alone, the notes struck, from the note-on's block): first "
                "sample above %.0e after %s; above %.0e after %s\n",
                midi::systemSoundfonts().front().c_str(), double(kThreshold),
                describe(attack.toThreshold, "frames", 0).c_str(), double(kAudibleThreshold),
                describe(attack.toAudible, "frames", 0).c_str());
    for (const int period : {64, 256}) measure(options, period, strikes);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_first_sample_latency: %s\n", e.what());
    return 1;
  }
}
