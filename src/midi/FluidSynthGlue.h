// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program says to FluidSynth's engine, in one place for the live
// synthesizer and the offline WAV render: short messages turned into its
// calls, which files it may load, and the soundfonts the program tries.
#include <cstdint>
#include <string>
#include <vector>

#include "midi/Message.h"

typedef struct _fluid_synth_t fluid_synth_t;

namespace midi {

// The GM soundfonts of the system, in order of preference.
const std::vector<std::string>& systemSoundfonts();
// The soundfonts the program's synthesizer tries, in order: the setting
// synth/soundfont first, then the system's.
std::vector<std::string> programSoundfonts();

// Loads the first of `soundfonts` that is a soundfont file. With
// `givePresets` every channel gets its General MIDI preset at once;
// without, channels get theirs when told their program (see sendToSynth).
// The path loaded, empty when none loads.
std::string loadFirstSoundfont(fluid_synth_t* synth, const std::vector<std::string>& soundfonts, bool givePresets);

// Whether `path` is a soundfont that FluidSynth loads, tried in an engine
// of its own with no audio.
bool soundfontLoads(const std::string& path);

// Hands one message to the engine, as the call of its kind. False when the engine refused it; a note-off of a note that has
// already died away counts as done.
bool sendToSynth(fluid_synth_t* synth, const Message& message);

// Whether sendToSynth(synth, message) may load samples (and, from a compressed
// soundfont, decode them, for up to seconds): a program change, a reset, or
// a note-on on a channel that has no preset yet.
bool loadsSamples(fluid_synth_t* synth, const Message& message);

}  // namespace midi
