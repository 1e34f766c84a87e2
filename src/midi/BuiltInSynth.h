// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The built-in General MIDI synthesizer: FluidSynth with a GM soundfont,
// playing through the system's sound server. Once it runs it stays up for
// the life of this object; connections to it are cheap, so the default
// output can be opened again and again without reloading anything.
//
// It can be brought up on a thread of its own (startLoading), so that the
// window shows while the soundfont loads: connections made meanwhile keep
// what they send until the engine is ready (MessagesWhileLoading).
//
// With JACK it sounds through the program's own JACK client (JackOwnPorts'
// out_left and out_right), rendered in that client's cycle; with PulseAudio
// (or PipeWire) and ALSA through FluidSynth's own drivers. Either way the
// render takes no lock: loading, decoding a compressed soundfont's samples
// or a program change never keep the audio waiting. Nor do they keep the
// sender waiting: a message that loads samples goes to the engine through a
// thread of its own (SynthFeed), and what is sent after it follows in order.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/EffectTail.h"
#include "midi/JackOwnPorts.h"
#include "midi/MessagesWhileLoading.h"
#include "midi/MidiConnection.h"

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_audio_driver_t fluid_audio_driver_t;

namespace midi {

class SynthEngine;
class SynthFeed;

// How the engine is brought up.
struct SynthOptions {
  // Tried in order; the first that loads plays.
  std::vector<std::string> soundfonts;
  // "pulseaudio", "jack" or "alsa"; empty: each of audioDrivers() in turn.
  std::string audioDriver;
  // With JACK, whether the outputs are connected to the system's playback ports.
  bool jackAutoconnect = true;
};

// Loads the first of `soundfonts` into the engine and returns its path
// (empty: none loads). The program's is loadFirstSoundfont; tests put a slow
// or failing one in its place.
using SoundfontLoader = std::function<std::string(fluid_synth_t* synth, const std::vector<std::string>& soundfonts)>;

// The desktop's mixers (PulseAudio's, PipeWire's) show the synthesizer's
// stream as Tastiva's, with its icon, as music: FluidSynth's PulseAudio
// driver names its client "FluidSynth", and only libpulse's environment
// (PULSE_PROP_OVERRIDE, unless the user set it) names it otherwise. Called
// before the program's threads start, then again by each start (once only).
void nameTheSoundStream();

class BuiltInSynth : private JackOwnPorts::AudioSource {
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
  ~BuiltInSynth() override;
  BuiltInSynth(const BuiltInSynth&) = delete;
  BuiltInSynth& operator=(const BuiltInSynth&) = delete;

  // Brings the engine up unless it runs already, and waits for it: the first
  // of `soundfonts` that loads, then an audio driver (the soundfont is in
  // before anything renders). False when either is missing; a later call
  // tries again. A start still loading is waited for.
  bool start(const SynthOptions& options);
  // The same on a thread of its own, returning at once; loading() meanwhile,
  // then running() or loadFailed(). Nothing happens while one runs or loads.
  void startLoading(const SynthOptions& options);
  bool start(const std::vector<std::string>& soundfonts) {
    SynthOptions options;
    options.soundfonts = soundfonts;
    return start(options);
  }
  // Ready: the soundfont loaded and the audio driver asks for sound.
  bool running() const { return phase_.load(std::memory_order_acquire) == Phase::Running; }
  bool loading() const { return phase_.load(std::memory_order_acquire) == Phase::Loading; }
  // The last start on its own thread found no soundfont or no audio driver.
  bool loadFailed() const { return phase_.load(std::memory_order_acquire) == Phase::Failed; }
  // The last start failed on the soundfont (not on the audio driver).
  bool soundfontFailed() const { return soundfontFailed_.load(std::memory_order_acquire); }
  // Loading, or running and (with JACK) its audio driver asked for sound
  // within the last second: a JACK server that went away stops asking.
  bool answering() const;
  // Takes the sound down (a load under way is waited for); no connection to
  // it may be left. The engine with its soundfont is kept for the next
  // start with the same soundfonts, and freed with this object.
  void stop();

  // A connection to the engine, running or loading (nullptr otherwise).
  // Closing it silences every channel.
  std::unique_ptr<MidiConnection> connect();

  // Until every message sent to the engine so far has reached it (a program
  // change's samples loaded); at once while it is not running.
  void waitUntilDelivered();

  // For tests: what loads the soundfont from now on.
  void setSoundfontLoader(SoundfontLoader loader) { loader_ = std::move(loader); }

  // What the running engine uses, for diagnostics and benchmarks (empty while it loads).
  const std::string& audioDriver() const { return running() ? audioDriver_ : nothing(); }
  const std::string& soundfont() const { return running() ? soundfont_ : nothing(); }
  double soundfontLoadMilliseconds() const { return soundfontLoadMs_; }
  // period size x periods / sample rate of the running engine, in ms (0 when
  // not running); with JACK, the server's period (a note sent during a
  // cycle sounds from the start of the next).
  double bufferMilliseconds() const;
  // How often an engine was brought up; a running one is reused.
  int starts() const { return starts_; }

 private:
  // The audio driver's callback: the engine's output, or silence once what
  // it computed has been below hearing for a second (its reverb has rung
  // out by then: it is part of what is heard) and no message has come since.
  static int render(void* data, int frames, int effectBuffers, float** effects, int outputBuffers,
                    float** outputs);
  // The same in the own JACK client's cycle.
  void render(float* left, float* right, jack_nframes_t frames) override;
  // Before and after a block: whether it must be computed, and whether what
  // was computed sounds (the tail rests after silence, not after a count of
  // voices, which would take the engine's lock).
  bool beginBlock();
  void endBlock(float* const* outputs, int outputBuffers, int frames);
  // Onto the own JACK client; false without a server.
  bool attachToJack(bool toPlayback);

  static const std::string& nothing();
  enum class Phase { Stopped, Loading, Running, Failed };
  // Brings the engine up on the calling thread; false leaves nothing up.
  bool bringUp(const SynthOptions& options);
  // Loads the first of `soundfonts` that loads into a new engine; false leaves none.
  bool loadEngine(const std::vector<std::string>& soundfonts);
  // Ends the audio driver; the engine is kept unless a cycle may still be in it.
  void closeAudio();
  void freeEngine();
  // Waits for a start on its own thread to end.
  void joinLoader();

  std::atomic<Phase> phase_{Phase::Stopped};
  std::atomic<bool> soundfontFailed_{false};
  std::mutex loaderMutex_;
  std::thread loaderThread_;
  SoundfontLoader loader_;
  MessagesWhileLoading whileLoading_;
  std::unique_ptr<SynthFeed> feed_;  // made with the engine, once its soundfont is in
  const MessagesWhileLoading::Deliver toEngine_;  // through feed_
  std::unique_ptr<SynthEngine> engine_;
  fluid_audio_driver_t* driver_ = nullptr;
  std::string audioDriver_;
  std::string soundfont_;
  std::vector<std::string> loadedFrom_;  // the soundfonts the engine was loaded from
  double soundfontLoadMs_ = 0;
  int starts_ = 0;
  std::atomic<std::int64_t> lastRenderUs_{0};  // written by the audio thread
  EffectTail tail_{int(kSampleRate)};  // woken by the connections, read by the audio thread
};

}  // namespace midi
