#pragma once
// A performance rendered to sound offline: the built-in synthesizer's engine
// (FluidSynth with a General MIDI soundfont) is fed each message at its
// moment and renders block by block with no audio device, as fast as the
// processor allows. The result is a 16-bit stereo PCM WAV file.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "export/SongPerformance.h"

class QIODevice;

namespace songexport {

struct RenderOptions {
  int sampleRate = 44100;
  // Sound after the end of the performance, for the reverb and the last
  // notes to die away.
  std::int64_t tailMilliseconds = 2000;
  // Tried in order; the first that loads is used.
  std::vector<std::string> soundfonts;
};

// Frames the render of `performance` lasts: its end plus the tail.
std::int64_t renderedFrames(const Performance& performance, const RenderOptions& options);

// Writes the WAV file to `out`. Empty on success, else one sentence.
QString renderPerformance(const Performance& performance, const RenderOptions& options, QIODevice& out);

}  // namespace songexport
