// SPDX-License-Identifier: GPL-3.0-or-later
// A note reaches the ear in the JACK cycle after the one during which it was
// sent, from the first frames of that cycle's buffer: the built-in
// synthesizer's callback (resting or rendering) adds no period of its own.
// A private JACK server with the dummy driver; a client of this test reads
// the synthesizer's outputs and notes, for every cycle, its first frame and
// the first sample out of silence.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

#include "midi/BuiltInSynth.h"
#include "midi/FluidSynthGlue.h"
#include "support/JackAudioInputs.h"
#include "support/JackTestServer.h"
#include "support/ScopedEnvironment.h"

namespace {

using namespace std::chrono_literals;

// The note's attack passes it within 40 frames; a reverb tail a second after
// the last note-off stays below 1e-6, and a resting callback gives exact zeros.
constexpr float kSound = 1e-4f;

// Reads two audio ports; after arm() it keeps the first cycle with sound.
class OutputReader {
 public:
  OutputReader() {
    client_ = jack_client_open("tastiva-test-reader", JackNoStartServer, nullptr);
    if (!client_) return;
    ports_[0] = jack_port_register(client_, "in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    ports_[1] = jack_port_register(client_, "in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, &OutputReader::process, this);
    activated_ = jack_activate(client_) == 0;
  }
  ~OutputReader() {
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
  }
  bool ready() const { return activated_; }
  jack_nframes_t period() const { return jack_get_buffer_size(client_); }

  bool connect(const char* synthClient) { return connectAudioOutputsOf(client_, synthClient, {ports_[0], ports_[1]}); }

  // The first frame of the cycle this reader processed last.
  jack_nframes_t cycle() const { return cycle_.load(std::memory_order_acquire); }
  // The first frame of the cycle under way, on the server's clock, which
  // moves on when a cycle begins, before any client runs: the synthesizer
  // may be rendering a cycle while cycle() still names the one before.
  jack_nframes_t cycleUnderWay() const {
    jack_nframes_t first = 0;
    jack_time_t started = 0, next = 0;
    float periodUsecs = 0;
    if (jack_get_cycle_times(client_, &first, &started, &next, &periodUsecs) != 0) return cycle();
    return first;
  }
  // Waits for the start of a new cycle, and returns its first frame; 0 when
  // none came within 5 s (the server no longer runs this client).
  jack_nframes_t nextCycleStart() const {
    const jack_nframes_t now = cycle();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (cycle() == now) {
      if (std::chrono::steady_clock::now() > limit) return 0;
      // Not a spin: on a small machine that would take a core from the
      // server and the synthesizer, whose cycles then never end in time.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return cycle();
  }
  void arm() {
    quietPeak_ = 0;  // the audio thread writes it only while armed
    heard_.store(false);
    irregular_.store(false);
    armed_.store(true);
  }
  // Whether, since arm(), a cycle's first frame was not the one before plus
  // a period: the server's clock names the cycle under way, and a graph
  // that runs late (a loaded machine, a sanitized synthesizer) gets the name
  // of the next one, so what was heard cannot be told to a cycle.
  bool irregular() const { return irregular_.load(std::memory_order_acquire); }
  bool heard() const { return heard_.load(std::memory_order_acquire); }
  jack_nframes_t heardCycle() const { return heardCycle_; }
  int heardIndex() const { return heardIndex_; }
  // The loudest sample of the armed cycles before the one with the sound.
  float quietPeak() const { return quietPeak_; }

 private:
  static int process(jack_nframes_t frames, void* data) {
    auto* self = static_cast<OutputReader*>(data);
    const jack_nframes_t start = jack_last_frame_time(self->client_);
    if (self->armed_.load(std::memory_order_acquire) && !self->heard_.load(std::memory_order_relaxed)) {
      if (start - self->cycle_.load(std::memory_order_relaxed) != frames)
        self->irregular_.store(true, std::memory_order_release);
      const auto* left = static_cast<const float*>(jack_port_get_buffer(self->ports_[0], frames));
      const auto* right = static_cast<const float*>(jack_port_get_buffer(self->ports_[1], frames));
      float peak = 0;
      for (jack_nframes_t i = 0; i < frames; ++i) {
        const float v = std::max(std::fabs(left[i]), std::fabs(right[i]));
        if (v > kSound) {
          self->heardCycle_ = start;
          self->heardIndex_ = int(i);
          self->armed_.store(false, std::memory_order_relaxed);
          self->heard_.store(true, std::memory_order_release);
          break;
        }
        peak = std::max(peak, v);
      }
      // The cycles before the sound; the attack's first frames are the note's.
      if (!self->heard_.load(std::memory_order_relaxed)) self->quietPeak_ = std::max(self->quietPeak_, peak);
    }
    self->cycle_.store(start, std::memory_order_release);
    return 0;
  }

  jack_client_t* client_ = nullptr;
  std::array<jack_port_t*, 2> ports_{};
  bool activated_ = false;
  std::atomic<jack_nframes_t> cycle_{0};
  std::atomic<bool> armed_{false}, heard_{false}, irregular_{false};
  jack_nframes_t heardCycle_ = 0;
  int heardIndex_ = 0;
  float quietPeak_ = 0;
};

class SynthNextCycle : public ::testing::TestWithParam<int> {};

TEST_P(SynthNextCycle, ANoteSentDuringACycleSoundsFromTheStartOfTheNext) {
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  ScopedVariable noPulse{"PULSE_SERVER", "unix:/nonexistent/pulse"};
  JackTestServer server(GetParam());
  ASSERT_TRUE(server.running()) << "jackd did not come up:\n" << server.log().toStdString();
  midi::BuiltInSynth synth;
  midi::SynthOptions options;
  options.soundfonts = midi::systemSoundfonts();
  options.audioDriver = "jack";
  options.jackAutoconnect = false;
  ASSERT_TRUE(synth.start(options));
  OutputReader reader;
  ASSERT_TRUE(reader.ready());
  ASSERT_TRUE(waitFor([&] { return reader.connect("Tastiva"); }, 10s)) << "no synthesizer outputs";
  const jack_nframes_t period = reader.period();
  ASSERT_EQ(period, jack_nframes_t(GetParam()));
  auto connection = synth.connect();
  ASSERT_TRUE(connection->send(midi::Message::programChange(0, 0)));  // the piano on channel 0

  // Resting: longer than the 3 s effect tail after the last sound. Rendering:
  // the last note's reverb is still computed, far below hearing.
  const struct {
    const char* name;
    std::chrono::milliseconds quiet;
    bool exactZeros;  // what the cycle the note was sent in gave
  } cases[] = {{"callback resting", 3500ms, true}, {"callback rendering", 1000ms, false},
               {"callback resting", 3500ms, true}, {"callback rendering", 1000ms, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A machine under load may hold this thread past the cycle's end (the
    // next cycle began before the note was sent), or the graph may run late
    // of the clock; that strike tells nothing and is made again.
    bool measured = false;
    for (int attempt = 0; attempt < 5 && !measured; ++attempt) {
      std::this_thread::sleep_for(c.quiet);
      reader.arm();
      const jack_nframes_t during = reader.nextCycleStart();  // the synthesizer has rendered this cycle
      ASSERT_NE(during, 0u) << "the reader was left out of the server's cycles:\n" << server.log().toStdString();
      ASSERT_TRUE(connection->send(midi::Message::noteOn(0, 60, 127)));
      const bool sentInTime = reader.cycleUnderWay() == during;
      ASSERT_TRUE(waitFor([&] { return reader.heard(); }, 5s)) << "the note was never heard";
      measured = sentInTime && !reader.irregular();
      if (measured) {
        EXPECT_EQ(reader.heardCycle() - during, period) << "heard " << (reader.heardCycle() - during) / period
                                                        << " periods after the cycle it was sent in";
        EXPECT_LT(reader.heardIndex(), 48) << "from the first block of the buffer (the soundfont's attack)";
        if (c.exactZeros)
          EXPECT_EQ(reader.quietPeak(), 0.0f) << "a resting callback gives zeros";
        else
          EXPECT_LT(reader.quietPeak(), 1e-5f) << "the cycle it was sent in was silent";
      }
      std::this_thread::sleep_for(100ms);
      ASSERT_TRUE(connection->send(midi::Message::noteOff(0, 60)));
    }
    EXPECT_TRUE(measured) << "every strike was held past its cycle";
  }
  connection.reset();
}

INSTANTIATE_TEST_SUITE_P(JackPeriods, SynthNextCycle, ::testing::Values(64, 256),
                         [](const auto& info) { return std::to_string(info.param) + "Frames"; });

}  // namespace
