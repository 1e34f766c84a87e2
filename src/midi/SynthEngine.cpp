// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/SynthEngine.h"

#include <fluidsynth.h>

#include "midi/FluidSynthGlue.h"
#include "midi/QuietAudioLibraries.h"

namespace midi {

// Owns FluidSynth's settings and the synthesizer made from them, and passes messages, soundfonts
// and rendering on to that synthesizer. The settings must exist before the synthesizer and are
// freed after it. When either cannot be made, synth_ stays null, which made() reports.
SynthEngine::SynthEngine(double sampleRate) {
  quietAudioLibraries();
  settings_ = new_fluid_settings();
  if (!settings_) return;
  fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  synth_ = new_fluid_synth(settings_);
}

SynthEngine::~SynthEngine() {
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

double SynthEngine::sampleRate() const {
  double rate = 0;
  fluid_settings_getnum(settings_, "synth.sample-rate", &rate);
  return rate;
}

void SynthEngine::setSampleRate(double rate) {
  if (rate <= 0 || rate == sampleRate()) return;
  // FluidSynth 2.3 has no other way to change it once the engine is made.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  fluid_synth_set_sample_rate(synth_, float(rate));
#pragma GCC diagnostic pop
  // sampleRate() reads the settings, not the engine: without this line the next call would compare
  // with the old rate.
  fluid_settings_setnum(settings_, "synth.sample-rate", rate);
}

std::string SynthEngine::loadFirst(const std::vector<std::string>& soundfonts, bool givePresets) {
  return loadFirstSoundfont(synth_, soundfonts, givePresets);
}

bool SynthEngine::send(const Message& message) { return sendToSynth(synth_, message); }

void SynthEngine::render(int frames, float* left, float* right, int stride) {
  // Each side starts at offset 0 of its own pointer, so interleaved stereo is left = buffer, right
  // = buffer + 1, stride = 2.
  fluid_synth_write_float(synth_, frames, left, 0, stride, right, 0, stride);
}

}  // namespace midi
