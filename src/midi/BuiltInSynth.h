#pragma once
// The built-in General MIDI synthesizer: FluidSynth with a GM soundfont,
// playing through the system's sound server. Once it runs it stays up for
// the life of this object; connections to it are cheap, so the default
// output can be opened again and again without reloading anything.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "midi/EffectTail.h"
#include "midi/MidiConnection.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace midi {

// How the engine is brought up.
struct SynthOptions {
  // Tried in order; the first that loads plays.
  std::vector<std::string> soundfonts;
  // "pulseaudio", "jack" or "alsa"; empty: each of audioDrivers() in turn.
  std::string audioDriver;
  // With JACK, whether the outputs are connected to the system's playback ports.
  bool jackAutoconnect = true;
};

class BuiltInSynth {
 public:
  // The buffer asked of the audio driver: a key must sound at once.
  // 128 frames x 2 periods at 48 kHz = 5.3 ms. With JACK the server's own
  // period decides; PulseAudio (or PipeWire) takes one period as its target.
  static constexpr int kPeriodSize = 128;
  static constexpr int kPeriods = 2;
  static constexpr double kSampleRate = 48000;
  // Tried in this order; the first that opens plays.
  static const std::vector<std::string>& audioDrivers();

  BuiltInSynth();
  ~BuiltInSynth();
  BuiltInSynth(const BuiltInSynth&) = delete;
  BuiltInSynth& operator=(const BuiltInSynth&) = delete;

  // Brings the engine up unless it runs already: an audio driver first (a
  // missing sound server fails in milliseconds), then the first of
  // `soundfonts` that loads. False when either is missing; a later call tries again.
  bool start(const SynthOptions& options);
  bool start(const std::vector<std::string>& soundfonts) {
    SynthOptions options;
    options.soundfonts = soundfonts;
    return start(options);
  }
  bool running() const { return synth_ != nullptr; }
  // Running, and (with JACK) its audio driver asked for sound within the
  // last second: a JACK server that went away stops asking.
  bool answering() const;
  // Takes the engine down; no connection to it may be left.
  void stop();

  // A connection to the running engine (nullptr when it does not run).
  // Closing it silences every channel.
  std::unique_ptr<MidiConnection> connect();

  // What the running engine uses, for diagnostics and benchmarks.
  const std::string& audioDriver() const { return audioDriver_; }
  const std::string& soundfont() const { return soundfont_; }
  double soundfontLoadMilliseconds() const { return soundfontLoadMs_; }
  // period size x periods / sample rate of the running engine, in ms (0 when not running).
  double bufferMilliseconds() const;
  // How often an engine was brought up; a running one is reused.
  int starts() const { return starts_; }

 private:
  // The audio driver's callback: the engine's output, or silence once
  // nothing has sounded for longer than the effects ring (3 s: FluidSynth's
  // default reverb has died away well before) and no message has come since.
  static int render(void* data, int frames, int effectBuffers, float** effects, int outputBuffers,
                    float** outputs);

  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  std::string audioDriver_;
  std::string soundfont_;
  double soundfontLoadMs_ = 0;
  int starts_ = 0;
  std::atomic<std::int64_t> lastRenderUs_{0};  // written by the audio thread
  EffectTail tail_{3 * int(kSampleRate)};  // woken by the connections, read by the audio thread
};

}  // namespace midi
