// SPDX-License-Identifier: GPL-3.0-or-later
// A note reaches the ear in the JACK cycle after the one during which it was
// sent, from the first frames of that cycle's buffer: the built-in
// synthesizer's callback (resting or rendering) adds no period of its own.
// A private JACK server with the dummy driver; a client of this test reads
// the synthesizer's outputs, sends the note from inside one of its cycles and
// counts the cycles up to the first sample out of silence.
#include <gtest/gtest.h>
#include <jack/jack.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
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

// Reads two audio ports. strike() sends a note from inside one of its
// cycles, after the synthesizer rendered that cycle (the reader reads the
// synthesizer's outputs, so the server runs it later in each cycle); the
// cycles that follow are counted until the first with sound. With a server
// that waits for every client, each cycle runs the synthesizer and then this
// reader, so the count is exact whatever the machine's load.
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
  // The server's audio time, in its cycles: a server that waits for late
  // clients runs slower than the wall clock on a loaded machine.
  std::uint64_t cyclesRun() const { return cyclesRun_.load(std::memory_order_acquire); }
  // Waits until `span` of audio has been through this reader; false when
  // the server stopped running it.
  bool waitAudio(std::chrono::milliseconds span) const {
    const std::uint64_t cycles = std::uint64_t(span.count()) * jack_get_sample_rate(client_) / 1000 / period() + 1;
    const std::uint64_t from = cyclesRun();
    return waitFor([&] { return cyclesRun() >= from + cycles; }, span * 20 + std::chrono::seconds(10));
  }

  bool connect(const char* synthClient) { return connectAudioOutputsOf(client_, synthClient, {ports_[0], ports_[1]}); }

  // `send` runs in the reader's next cycle, once that cycle's buffers are read.
  void strike(std::function<void()> send) {
    send_ = std::move(send);
    heard_.store(false);
    state_.store(State::Striking, std::memory_order_release);
  }
  bool heard() const { return heard_.load(std::memory_order_acquire); }
  // The cycles from the one the note was sent in to the first with sound.
  int cyclesToSound() const { return cyclesToSound_; }
  // The first frame with sound in that cycle's buffer.
  int heardIndex() const { return heardIndex_; }
  // The loudest sample of the cycle the note was sent in.
  float sentCyclePeak() const { return sentCyclePeak_; }

 private:
  enum class State { Idle, Striking, Listening };

  static int process(jack_nframes_t frames, void* data) {
    auto* self = static_cast<OutputReader*>(data);
    self->cyclesRun_.fetch_add(1, std::memory_order_release);
    const State state = self->state_.load(std::memory_order_acquire);
    if (state == State::Idle) return 0;
    const auto* left = static_cast<const float*>(jack_port_get_buffer(self->ports_[0], frames));
    const auto* right = static_cast<const float*>(jack_port_get_buffer(self->ports_[1], frames));
    float peak = 0;
    int firstLoud = -1;
    for (jack_nframes_t i = 0; i < frames; ++i) {
      const float v = std::max(std::fabs(left[i]), std::fabs(right[i]));
      peak = std::max(peak, v);
      if (v > kSound && firstLoud < 0) firstLoud = int(i);
    }
    if (state == State::Striking) {
      self->sentCyclePeak_ = peak;
      self->cyclesToSound_ = 0;
      self->send_();
      self->state_.store(State::Listening, std::memory_order_relaxed);
      return 0;
    }
    ++self->cyclesToSound_;
    if (firstLoud >= 0) {
      self->heardIndex_ = firstLoud;
      self->state_.store(State::Idle, std::memory_order_relaxed);
      self->heard_.store(true, std::memory_order_release);
    }
    return 0;
  }

  jack_client_t* client_ = nullptr;
  std::array<jack_port_t*, 2> ports_{};
  bool activated_ = false;
  std::function<void()> send_;
  std::atomic<State> state_{State::Idle};
  std::atomic<bool> heard_{false};
  std::atomic<std::uint64_t> cyclesRun_{0};
  int cyclesToSound_ = 0;
  int heardIndex_ = 0;
  float sentCyclePeak_ = 0;
};

class SynthNextCycle : public ::testing::TestWithParam<int> {};

TEST_P(SynthNextCycle, ANoteSentDuringACycleSoundsFromTheStartOfTheNext) {
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  ScopedVariable noPulse{"PULSE_SERVER", "unix:/nonexistent/pulse"};
  JackTestServer server(GetParam(), JackTestServer::Cycles::WaitForEveryClient);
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
  // the last note's reverb is still computed, far below hearing. Both in
  // the server's audio time, which the tail's decay follows.
  const struct {
    const char* name;
    std::chrono::milliseconds quiet;
    bool exactZeros;  // what the cycle the note was sent in gave
  } cases[] = {{"callback resting", 3500ms, true}, {"callback rendering", 1000ms, false},
               {"callback resting", 3500ms, true}, {"callback rendering", 1000ms, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(reader.waitAudio(c.quiet)) << "the reader was left out of the server's cycles";
    std::atomic<bool> sent{false};
    reader.strike([&] { sent = connection->send(midi::Message::noteOn(0, 60, 127)); });
    ASSERT_TRUE(waitFor([&] { return reader.heard(); }, 5s)) << "the note was never heard";
    EXPECT_TRUE(sent);
    EXPECT_EQ(reader.cyclesToSound(), 1) << "heard " << reader.cyclesToSound() << " cycles after the one it was sent in";
    EXPECT_LT(reader.heardIndex(), 48) << "from the first block of the buffer (the soundfont's attack)";
    if (c.exactZeros)
      EXPECT_EQ(reader.sentCyclePeak(), 0.0f) << "a resting callback gives zeros";
    else
      EXPECT_LT(reader.sentCyclePeak(), 1e-5f) << "the cycle it was sent in was silent";
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(connection->send(midi::Message::noteOff(0, 60)));
  }
  connection.reset();
}

INSTANTIATE_TEST_SUITE_P(JackPeriods, SynthNextCycle, ::testing::Values(64, 256),
                         [](const auto& info) { return std::to_string(info.param) + "Frames"; });

}  // namespace
