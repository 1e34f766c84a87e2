#include "midi/BuiltInSynth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>

#include "midi/FluidSynthGlue.h"
#include "midi/QuietAudioLibraries.h"
#include "platform/MonotonicClock.h"

namespace midi {
namespace {

class SynthConnection : public MidiConnection {
 public:
  SynthConnection(fluid_synth_t* synth, EffectTail& tail) : synth_(synth), tail_(tail) {}
  ~SynthConnection() override {
    fluid_synth_all_notes_off(synth_, -1);
    fluid_synth_all_sounds_off(synth_, -1);
    tail_.wake();
  }
  bool send(std::uint32_t packed) override {
    const bool sent = sendToSynth(synth_, packed);
    tail_.wake();  // after the engine has the message, so the next block sees its voice
    return sent;
  }

 private:
  fluid_synth_t* synth_;
  EffectTail& tail_;
};

}  // namespace

const std::vector<std::string>& BuiltInSynth::audioDrivers() {
  static const std::vector<std::string> drivers{"pulseaudio", "jack", "alsa"};
  return drivers;
}

BuiltInSynth::BuiltInSynth() = default;

BuiltInSynth::~BuiltInSynth() { stop(); }

bool BuiltInSynth::start(const SynthOptions& options) {
  if (running()) return true;
  quietAudioLibraries();

  settings_ = new_fluid_settings();
  if (!settings_) return false;
  fluid_settings_setnum(settings_, "synth.sample-rate", kSampleRate);
  fluid_settings_setint(settings_, "audio.period-size", kPeriodSize);
  fluid_settings_setint(settings_, "audio.periods", kPeriods);
  // Only the samples of presets in use stay in memory (FluidR3: 44 MB, not 168 MB,
  // with the presets of a reset synth).
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  fluid_settings_setint(settings_, "audio.jack.autoconnect", options.jackAutoconnect ? 1 : 0);
  fluid_settings_setstr(settings_, "audio.jack.id", "Tastiva");
  synth_ = new_fluid_synth(settings_);
  if (!synth_) {
    stop();
    return false;
  }

  const std::vector<std::string> drivers =
      options.audioDriver.empty() ? audioDrivers() : std::vector<std::string>{options.audioDriver};
  for (const std::string& name : drivers) {
    fluid_settings_setstr(settings_, "audio.driver", name.c_str());
    tail_.restart();
    lastRenderUs_.store(platform::monotonicMicroseconds(), std::memory_order_relaxed);
    driver_ = new_fluid_audio_driver2(settings_, &BuiltInSynth::render, this);
    if (driver_) {
      audioDriver_ = name;
      break;
    }
  }
  if (!driver_) {
    stop();
    return false;
  }

  // No preset is given to the channels yet: the drum kit a reset puts on
  // the tenth channel is 11 MB of FluidR3's samples, and no keyboard plays it.
  const auto begin = std::chrono::steady_clock::now();
  soundfont_ = loadFirstSoundfont(synth_, options.soundfonts, /*givePresets=*/false);
  soundfontLoadMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  if (soundfont_.empty()) {
    stop();
    return false;
  }
  ++starts_;
  return true;
}

int BuiltInSynth::render(void* data, int frames, int effectBuffers, float** effects, int outputBuffers,
                         float** outputs) {
  auto* self = static_cast<BuiltInSynth*>(data);
  self->lastRenderUs_.store(platform::monotonicMicroseconds(), std::memory_order_relaxed);
  if (!self->tail_.mustRender([self] { return fluid_synth_get_active_voice_count(self->synth_); }, frames)) {
    for (int i = 0; i < outputBuffers; ++i) std::fill(outputs[i], outputs[i] + frames, 0.0f);
    for (int i = 0; i < effectBuffers; ++i) std::fill(effects[i], effects[i] + frames, 0.0f);
    return FLUID_OK;
  }
  return fluid_synth_process(self->synth_, frames, effectBuffers, effects, outputBuffers, outputs);
}

std::unique_ptr<MidiConnection> BuiltInSynth::connect() {
  if (!running()) return nullptr;
  return std::make_unique<SynthConnection>(synth_, tail_);
}

bool BuiltInSynth::answering() const {
  constexpr std::int64_t kSilentLimitUs = 1'000'000;
  return running() &&
         platform::monotonicMicroseconds() - lastRenderUs_.load(std::memory_order_relaxed) < kSilentLimitUs;
}

double BuiltInSynth::bufferMilliseconds() const {
  if (!running()) return 0;
  int periodSize = 0, periods = 0;
  double sampleRate = 0;
  fluid_settings_getint(settings_, "audio.period-size", &periodSize);
  fluid_settings_getint(settings_, "audio.periods", &periods);
  fluid_settings_getnum(settings_, "synth.sample-rate", &sampleRate);
  return sampleRate > 0 ? 1000.0 * periodSize * periods / sampleRate : 0;
}

void BuiltInSynth::stop() {
  // The driver's thread renders from the synth: it goes first. A JACK
  // driver whose server went away is left as it is: libjack crashes closing
  // a client of a server that is gone, and the driver will not call back
  // again. Its settings stay with it.
  if (driver_ && audioDriver_ == "jack" && !answering()) {
    driver_ = nullptr;
    settings_ = nullptr;
  }
  if (driver_) delete_fluid_audio_driver(driver_);
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
  driver_ = nullptr;
  synth_ = nullptr;
  settings_ = nullptr;
  audioDriver_.clear();
  soundfont_.clear();
  soundfontLoadMs_ = 0;
}

}  // namespace midi
