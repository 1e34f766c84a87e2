// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/SoundRender.h"


#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "export/ExportText.h"
#include "export/Loudness.h"
#include "midi/SynthEngine.h"

namespace songexport {
namespace {

constexpr int kChannels = 2;
constexpr int kBlockFrames = 4096;
// FluidSynth's output is never quite zero: its reverb keeps a faint offset
// (about -150 dBFS) against slow denormal arithmetic. What stays below half
// a 16-bit step is silence, never normalised up into noise.
constexpr double kSilentBelow = 0.5 / 32767;
// RIFF sizes are 32 bits: 16-bit stereo samples and the 44-byte header.
constexpr std::int64_t kLongestWavFrames = (std::int64_t(std::numeric_limits<std::uint32_t>::max()) - 36) / 4;

QString noSoundfont() {
  return SongExport::tr("No General MIDI soundfont could be loaded (install fluid-soundfont-gm "
                        "or name one with the setting synth/soundfont).");
}

// Plays the performance through a fresh engine and hands each rendered block
// to `take`; false from `take` stops it. Empty unless the engine could not
// be made ready, else the sentence why.
using BlockTaker = std::function<bool(float* samples, std::size_t frames)>;
QString perform(const Performance& performance, const RenderOptions& options, const BlockTaker& take) {
  const std::int64_t frames = renderedFrames(performance, options);
  // The live synthesizer's engine, with no audio driver: the same gain and sound.
  midi::SynthEngine synth(options.sampleRate);
  if (!synth.made()) return SongExport::tr("The synthesizer could not be started.");
  if (synth.loadFirst(options.soundfonts, /*givePresets=*/true).empty()) return noSoundfont();

  std::vector<float> block(std::size_t(kBlockFrames) * kChannels);
  std::int64_t rendered = 0;
  auto renderUntil = [&](std::int64_t frame) -> bool {
    while (rendered < frame) {
      const int count = int(std::min<std::int64_t>(kBlockFrames, frame - rendered));
      synth.render(count, block.data(), block.data() + 1, kChannels);
      if (!take(block.data(), std::size_t(count))) return false;
      rendered += count;
    }
    return true;
  };
  for (const TimedMessage& timed : performance.messages) {
    const std::int64_t frame = std::min(frames, (timed.milliseconds * options.sampleRate + 500) / 1000);
    // FluidSynth takes a message in at the start of its next 64-frame block:
    // within 1.5 ms of its moment.
    if (!renderUntil(frame)) return {};
    synth.send(timed.message);  // what the engine made of one message does not stop the render
  }
  renderUntil(frames);
  return {};
}

}  // namespace

std::int64_t renderedFrames(const Performance& performance, const RenderOptions& options) {
  const std::int64_t milliseconds = performance.endMilliseconds + options.tailMilliseconds;
  return (milliseconds * options.sampleRate + 999) / 1000;
}

RenderOutcome renderPerformance(const Performance& performance, const RenderOptions& options, QIODevice& out) {
  RenderOutcome outcome;
  if (options.format == SoundFormat::Wav && renderedFrames(performance, options) > kLongestWavFrames) {
    outcome.error = SongExport::tr("The song is too long for a WAV file.");
    return outcome;
  }
  // The level: FluidSynth's output scaled by the gain, after the peak of a
  // first performance has been brought to the normalised one.
  double scale = std::pow(10.0, options.gainDecibels / 20.0);
  if (options.normalize) {
    LoudnessMeter measure(options.sampleRate);
    outcome.error = perform(performance, options, [&](float* samples, std::size_t frames) {
      measure.add(samples, frames);
      return true;
    });
    if (!outcome.error.isEmpty()) return outcome;
    if (measure.peak() >= kSilentBelow) scale *= std::pow(10.0, options.normalizedPeakDbfs / 20.0) / measure.peak();
  }

  // Opened with the first block: without a soundfont nothing is written.
  std::optional<SoundFileWriter> writer;
  auto openWriter = [&] {
    if (!writer) writer.emplace(out, options.format, options.sampleRate);
    return writer->isOpen();
  };
  auto writeProblem = [&] {
    return SongExport::tr("The sound file could not be written (%1).").arg(writer->error());
  };
  LoudnessMeter written(options.sampleRate);
  bool writeFailed = false;
  outcome.error = perform(performance, options, [&](float* samples, std::size_t frames) {
    if (!openWriter()) {
      writeFailed = true;
      return false;
    }
    for (std::size_t i = 0; i < frames * kChannels; ++i) {
      const float scaled = float(samples[i] * scale);
      samples[i] = std::clamp(scaled, -1.0f, 1.0f);
      outcome.levels.clipped = outcome.levels.clipped || samples[i] != scaled;
    }
    written.add(samples, frames);
    writeFailed = !writer->write(samples, frames);
    return !writeFailed;
  });
  if (!outcome.error.isEmpty()) return outcome;
  if (writeFailed || !openWriter() || !writer->close()) {
    outcome.error = writeProblem();
    return outcome;
  }
  outcome.levels.peakDbfs = written.peak() >= kSilentBelow ? decibels(written.peak()) : decibels(0);
  outcome.levels.loudnessLufs = written.integratedLufs();
  return outcome;
}

}  // namespace songexport
