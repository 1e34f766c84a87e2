// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/BuiltInSynth.h"

#include <fluidsynth.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "midi/FluidSynthGlue.h"
#include "midi/QuietAudioLibraries.h"
#include "midi/SoundServerSockets.h"
#include "midi/SynthEngine.h"
#include "midi/SynthFeed.h"
#include "platform/MonotonicClock.h"

namespace midi {
namespace {

// Hands a message to the engine, then wakes the render: the next block sees its voice.
bool sendAndWake(fluid_synth_t* synth, EffectTail& tail, const Message& message) {
  const bool sent = sendToSynth(synth, message);
  tail.wake();
  return sent;
}

// Not a MIDI message (its status byte is 0): what closing a connection asks
// of the engine, after everything the connection sent before.
constexpr Message kSilenceEveryChannel{};

class SynthConnection : public MidiConnection {
 public:
  SynthConnection(const MessagesWhileLoading::Deliver& toEngine, MessagesWhileLoading& whileLoading)
      : toEngine_(toEngine), whileLoading_(whileLoading) {}
  ~SynthConnection() override {
    if (whileLoading_.silence()) return;  // nothing reached the engine yet
    toEngine_(kSilenceEveryChannel);
  }
  bool send(const Message& message) override { return whileLoading_.send(message, toEngine_); }

 private:
  // The engine's feed, used only once the engine is ready (it is made on the loading thread).
  const MessagesWhileLoading::Deliver& toEngine_;
  MessagesWhileLoading& whileLoading_;
};

// The local server takes connections; one elsewhere (tcp:) is taken as there.
bool pulseServerTakesConnections() {
  const std::string path = pulseSocketPath();
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof address.sun_path) return true;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return true;
  const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);
  return connected;
}

}  // namespace

void nameTheSoundStream() {
  static std::once_flag once;
  std::call_once(once, [] {
    setenv("PULSE_PROP_OVERRIDE", "application.name='Tastiva' application.icon_name='tastiva' media.role='music'", 0);
  });
}

const std::vector<std::string>& BuiltInSynth::audioDrivers() {
  static const std::vector<std::string> drivers{"pulseaudio", "jack", "alsa"};
  return drivers;
}

BuiltInSynth::BuiltInSynth() : toEngine_([this](const Message& message) { return feed_ && feed_->send(message); }) {}

BuiltInSynth::~BuiltInSynth() {
  stop();
  freeEngine();
}

const std::string& BuiltInSynth::nothing() {
  static const std::string empty;
  return empty;
}

bool BuiltInSynth::start(const SynthOptions& options) {
  joinLoader();
  if (running()) return true;
  whileLoading_.restart();
  phase_.store(Phase::Loading, std::memory_order_release);
  return bringUp(options);
}

void BuiltInSynth::startLoading(const SynthOptions& options) {
  const std::lock_guard lock(loaderMutex_);
  if (running() || loading()) return;
  if (loaderThread_.joinable()) loaderThread_.join();
  whileLoading_.restart();
  phase_.store(Phase::Loading, std::memory_order_release);
  loaderThread_ = std::thread([this, options] { bringUp(options); });
}

void BuiltInSynth::joinLoader() {
  const std::lock_guard lock(loaderMutex_);
  if (loaderThread_.joinable()) loaderThread_.join();
}

bool BuiltInSynth::loadEngine(const std::vector<std::string>& soundfonts) {
  engine_ = std::make_unique<SynthEngine>(kSampleRate);
  if (!engine_->made()) return freeEngine(), false;
  fluid_settings_setint(engine_->settings(), "audio.period-size", kPeriodSize);
  fluid_settings_setint(engine_->settings(), "audio.periods", kPeriods);

  // The soundfont goes in before an audio driver renders from the engine:
  // FluidSynth does not promise that loading and rendering may overlap.
  // No preset is given to the channels yet: the drum kit a reset puts on
  // the tenth channel is 11 MB of FluidR3's samples, and no keyboard plays it.
  const auto begin = std::chrono::steady_clock::now();
  soundfont_ = loader_ ? loader_(engine_->synth(), soundfonts) : engine_->loadFirst(soundfonts, /*givePresets=*/false);
  soundfontLoadMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  soundfontFailed_.store(soundfont_.empty(), std::memory_order_release);
  if (soundfont_.empty()) return freeEngine(), false;
  loadedFrom_ = soundfonts;
  fluid_synth_t* const synth = engine_->synth();
  const auto deliver = [this, synth](const Message& message) {
    if (message != kSilenceEveryChannel) return sendAndWake(synth, tail_, message);
    fluid_synth_all_notes_off(synth, -1);
    fluid_synth_all_sounds_off(synth, -1);
    tail_.wake();
    return true;
  };
  feed_ = std::make_unique<SynthFeed>(deliver, [synth](const Message& message) { return loadsSamples(synth, message); });
  return true;
}

bool BuiltInSynth::bringUp(const SynthOptions& options) {
  quietAudioLibraries();
  nameTheSoundStream();
  const auto fail = [this] {
    closeAudio();
    whileLoading_.close();
    phase_.store(Phase::Failed, std::memory_order_release);
    return false;
  };
  // An engine that has these soundfonts loaded already is used again: a
  // sound server tried every few seconds costs no reading of the soundfont.
  if (engine_ && loadedFrom_ != options.soundfonts) freeEngine();
  if (!engine_ && !loadEngine(options.soundfonts)) return fail();

  const std::vector<std::string> drivers =
      options.audioDriver.empty() ? audioDrivers() : std::vector<std::string>{options.audioDriver};
  for (const std::string& name : drivers) {
    tail_.restart();
    lastRenderUs_.store(platform::monotonicMicroseconds(), std::memory_order_relaxed);
    if (name == "jack") {
      if (!attachToJack(options.jackAutoconnect)) continue;
    } else {
      fluid_settings_setstr(engine_->settings(), "audio.driver", name.c_str());
      driver_ = new_fluid_audio_driver2(engine_->settings(), &BuiltInSynth::render, this);
      if (!driver_) continue;
    }
    audioDriver_ = name;
    break;
  }
  if (audioDriver_.empty()) return fail();

  ++starts_;
  phase_.store(Phase::Running, std::memory_order_release);
  // What the keyboards sent while the soundfont loaded, in the order they sent it.
  whileLoading_.open(toEngine_);
  return true;
}

bool BuiltInSynth::attachToJack(bool toPlayback) {
  JackOwnPorts& ports = jackOwnPorts();
  if (!ports.open()) return false;
  // The engine renders at the server's rate.
  engine_->setSampleRate(ports.sampleRate());
  return ports.attachAudio(this, toPlayback);
}

bool BuiltInSynth::beginBlock() {
  lastRenderUs_.store(platform::monotonicMicroseconds(), std::memory_order_relaxed);
  return tail_.mustRender();
}

void BuiltInSynth::endBlock(float* const* outputs, int outputBuffers, int frames) {
  // -100 dB: below the least step of 16-bit audio.
  constexpr float kInaudible = 1e-5f;
  bool audible = false;
  for (int i = 0; i < outputBuffers && !audible; ++i)
    audible = std::any_of(outputs[i], outputs[i] + frames, [](float s) { return s > kInaudible || s < -kInaudible; });
  tail_.rendered(audible, frames);
}

int BuiltInSynth::render(void* data, int frames, int effectBuffers, float** effects, int outputBuffers,
                         float** outputs) {
  auto* self = static_cast<BuiltInSynth*>(data);
  if (!self->beginBlock()) {
    for (int i = 0; i < outputBuffers; ++i) std::fill(outputs[i], outputs[i] + frames, 0.0f);
    for (int i = 0; i < effectBuffers; ++i) std::fill(effects[i], effects[i] + frames, 0.0f);
    return FLUID_OK;
  }
  const int result = fluid_synth_process(self->engine_->synth(), frames, effectBuffers, effects, outputBuffers, outputs);
  self->endBlock(outputs, outputBuffers, frames);
  return result;
}

void BuiltInSynth::render(float* left, float* right, jack_nframes_t frames) {
  if (!beginBlock()) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    return;
  }
  engine_->render(int(frames), left, right);
  float* const outputs[] = {left, right};
  endBlock(outputs, 2, int(frames));
}

std::unique_ptr<MidiConnection> BuiltInSynth::connect() {
  if (!running() && !loading()) return nullptr;
  return std::make_unique<SynthConnection>(toEngine_, whileLoading_);
}

void BuiltInSynth::waitUntilDelivered() {
  if (running() && feed_) feed_->waitUntilDelivered();
}

bool BuiltInSynth::answering() const {
  if (loading()) return true;
  if (!running()) return false;
  // JACK calls the engine every period while its server runs. FluidSynth's
  // other drivers call it as their server's buffer asks, which can be
  // seconds apart: their silence tells nothing, but a PulseAudio (or
  // PipeWire) server that went away no longer takes connections.
  if (audioDriver_ == "pulseaudio") return pulseServerTakesConnections();
  if (audioDriver_ != "jack") return true;
  if (!jackOwnPorts().running()) return false;
  constexpr std::int64_t kSilentLimitUs = 1'000'000;
  return platform::monotonicMicroseconds() - lastRenderUs_.load(std::memory_order_relaxed) < kSilentLimitUs;
}

double BuiltInSynth::bufferMilliseconds() const {
  if (!running()) return 0;
  if (audioDriver_ == "jack") {
    const double rate = jackOwnPorts().sampleRate();
    return rate > 0 ? 1000.0 * jackOwnPorts().periodFrames() / rate : 0;
  }
  int periodSize = 0, periods = 0;
  double sampleRate = 0;
  fluid_settings_getint(engine_->settings(), "audio.period-size", &periodSize);
  fluid_settings_getint(engine_->settings(), "audio.periods", &periods);
  sampleRate = engine_->sampleRate();
  return sampleRate > 0 ? 1000.0 * periodSize * periods / sampleRate : 0;
}

void BuiltInSynth::stop() {
  joinLoader();
  closeAudio();
  phase_.store(Phase::Stopped, std::memory_order_release);
}

void BuiltInSynth::closeAudio() {
  // What renders from the engine goes first: FluidSynth's driver joins its
  // thread; the own JACK client's cycle is waited out. A cycle stuck in the
  // engine (never seen: the render waits for nothing) keeps it for ever
  // rather than have it freed or used again under the cycle.
  const bool engineFree = audioDriver_ != "jack" || jackOwnPorts().detachAudio(this);
  if (driver_) delete_fluid_audio_driver(driver_);
  driver_ = nullptr;
  audioDriver_.clear();
  if (!engineFree) {
    feed_.reset();
    (void)engine_.release();
    freeEngine();
  }
}

void BuiltInSynth::freeEngine() {
  feed_.reset();  // a delivery under way ends first
  engine_.reset();
  loadedFrom_.clear();
  soundfont_.clear();
  soundfontLoadMs_ = 0;
}

}  // namespace midi
