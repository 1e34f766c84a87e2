// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One FluidSynth engine, as the program makes it for the live synthesizer
// and for the offline sound render alike: its settings and its synthesizer,
// made and freed together, at the program's gain, loading only the samples
// of the presets in use (FluidR3: 44 MB, not 168 MB).
#include <string>
#include <vector>

#include "midi/Message.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace midi {

class SynthEngine {
 public:
  explicit SynthEngine(double sampleRate);
  ~SynthEngine();
  SynthEngine(const SynthEngine&) = delete;
  SynthEngine& operator=(const SynthEngine&) = delete;

  // False when FluidSynth could not make it; nothing else may be called then.
  bool made() const { return synth_ != nullptr; }
  fluid_synth_t* synth() const { return synth_; }
  // An audio driver made for the engine reads its own settings from here.
  fluid_settings_t* settings() const { return settings_; }

  double sampleRate() const;
  // The engine renders at `rate` from now on (a JACK server's own rate).
  void setSampleRate(double rate);
  // See loadFirstSoundfont (FluidSynthGlue.h): the path loaded, empty when none loads.
  std::string loadFirst(const std::vector<std::string>& soundfonts, bool givePresets);
  // See sendToSynth (FluidSynthGlue.h).
  bool send(const Message& message);
  // `frames` stereo frames, each side every `stride` floats from its first.
  void render(int frames, float* left, float* right, int stride = 1);

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

}  // namespace midi
