// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A performance rendered to sound offline: the built-in synthesizer's engine
// (FluidSynth with a General MIDI soundfont, at the level it plays live) is
// fed each message at its moment and renders block by block with no audio
// device, as fast as the processor allows. By default the result is then
// brought to a peak of -1 dBFS: the engine's live level leaves a song far
// quieter than anything a listener plays beside it. A normalised render
// performs the song twice, once to measure and once to write, so that a long
// song needs no more memory than a short one.
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/SongPerformance.h"
#include "export/SoundFile.h"

class QIODevice;

namespace songexport {

struct RenderOptions {
  int sampleRate = 44100;
  // Sound after the end of the performance, for the reverb and the last
  // notes to die away.
  std::int64_t tailMilliseconds = 2000;
  // Tried in order; the first that loads is used.
  std::vector<std::string> soundfonts;
  SoundFormat format = SoundFormat::Wav;
  // The peak a normalised render is brought to.
  bool normalize = true;
  double normalizedPeakDbfs = -1.0;
  // Added to the level: the normalised one, or the live one without normalising.
  double gainDecibels = 0.0;
};

// What the written sound measures.
struct RenderLevels {
  double peakDbfs = 0;                 // -infinity for silence (below half a 16-bit step)
  std::optional<double> loudnessLufs;  // integrated; empty for silence
  bool clipped = false;                // the gain drove samples past full scale
};

struct RenderOutcome {
  QString error;  // empty on success, else one sentence
  RenderLevels levels;
};

// Frames the render of `performance` lasts: its end plus the tail.
std::int64_t renderedFrames(const Performance& performance, const RenderOptions& options);

// Writes the sound file to `out`, which must be able to seek.
RenderOutcome renderPerformance(const Performance& performance, const RenderOptions& options, QIODevice& out);

}  // namespace songexport
