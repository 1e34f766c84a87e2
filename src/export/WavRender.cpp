/*
 * Renders a performance into a 16-bit stereo WAV file in a single pass. The length is worked out
 * first, because the header that goes out ahead of the samples already states it. Then the
 * messages are taken in order: sound is rendered and written up to a message's frame, and only
 * then does the engine receive it. A last stretch fills the file up to the promised length.
 */
#include "export/WavRender.h"

#include <fluidsynth.h>

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

#include "export/ExportText.h"
#include "midi/FluidSynthGlue.h"
#include "midi/QuietAudioLibraries.h"

namespace songexport {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kBlockFrames = 4096;

// FluidSynth with no audio driver; freed with the object.
class OfflineSynth {
 public:
  // When either the settings or the engine cannot be made, `get()` returns null; the caller checks
  // that before using anything else here.
  explicit OfflineSynth(int sampleRate) {
    midi::quietAudioLibraries();
    settings_ = new_fluid_settings();
    if (!settings_) return;
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
    // Only the samples of presets in use are loaded, as in the built-in synthesizer.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
  }
  // The engine goes first, since it was made from the settings and may still use them.
  ~OfflineSynth() {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }
  OfflineSynth(const OfflineSynth&) = delete;
  OfflineSynth& operator=(const OfflineSynth&) = delete;

  fluid_synth_t* get() const { return synth_; }

  bool loadFirst(const std::vector<std::string>& soundfonts) {
    return !midi::loadFirstSoundfont(synth_, soundfonts, /*givePresets=*/true).empty();
  }

  // The results are not looked at: the render goes on whatever the engine
  // made of one message.
  void send(std::uint32_t packed) { midi::sendToSynth(synth_, packed); }

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

// The 44 bytes before the samples. The RIFF size leaves out its own field and the four letters
// before it, hence 36 and not 44: one second at 44100 Hz has 176400 data bytes and a RIFF size of
// 176436.
QByteArray wavHeader(std::uint32_t dataBytes, int sampleRate) {
  QByteArray header;
  auto u32 = [&](std::uint32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    header.append(b, 4);
  };
  auto u16 = [&](std::uint16_t v) {
    char b[2];
    qToLittleEndian(v, b);
    header.append(b, 2);
  };
  header.append("RIFF");
  u32(36 + dataBytes);
  header.append("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(kChannels);
  u32(std::uint32_t(sampleRate));
  u32(std::uint32_t(sampleRate * kChannels * kBytesPerSample));
  u16(kChannels * kBytesPerSample);
  u16(8 * kBytesPerSample);
  header.append("data");
  u32(dataBytes);
  return header;
}

// Rounded, not dithered: silence stays exactly zero.
void appendSamples(QByteArray& out, const float* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    // Clamped before scaling, as a louder sample would not fit 16 bits. Full scale becomes 32767
    // or -32767, and 0.5 becomes 16384.
    const float scaled = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
    char b[2];
    qToLittleEndian(std::int16_t(std::lround(scaled)), b);
    out.append(b, 2);
  }
}

}  // namespace

std::int64_t renderedFrames(const Performance& performance, const RenderOptions& options) {
  const std::int64_t milliseconds = performance.endMilliseconds + options.tailMilliseconds;
  // Rounded up to a whole frame: 1 ms at 44100 Hz is 44.1 frames and gives 45.
  return (milliseconds * options.sampleRate + 999) / 1000;
}

QString renderPerformance(const Performance& performance, const RenderOptions& options, QIODevice& out) {
  const std::int64_t frames = renderedFrames(performance, options);
  const std::int64_t dataBytes = frames * kChannels * kBytesPerSample;
  // Checked before the size is narrowed to 32 bits; the 36 leaves room for what the header adds to
  // it.
  if (dataBytes > std::int64_t(std::numeric_limits<std::uint32_t>::max()) - 36)
    return SongExport::tr("The song is too long for a WAV file.");

  // Engine and soundfont are made ready before the first write, so a failure here leaves `out`
  // untouched.
  OfflineSynth synth(options.sampleRate);
  if (!synth.get()) return SongExport::tr("The synthesizer could not be started.");
  if (!synth.loadFirst(options.soundfonts))
    return SongExport::tr("No General MIDI soundfont could be loaded (install fluid-soundfont-gm "
                       "or name one with the setting synth/soundfont).");

  if (out.write(wavHeader(std::uint32_t(dataBytes), options.sampleRate)) < 0)
    return SongExport::tr("The sound file could not be written (%1).").arg(out.errorString());

  std::vector<float> block(std::size_t(kBlockFrames) * kChannels);
  QByteArray pcm;
  std::int64_t rendered = 0;
  // Carries on from the last rendered frame in blocks of at most 4096; a frame already reached
  // renders nothing, so messages of the same moment follow each other directly. False when a block
  // was not written whole.
  auto renderUntil = [&](std::int64_t frame) -> bool {
    while (rendered < frame) {
      const int count = int(std::min<std::int64_t>(kBlockFrames, frame - rendered));
      // Left samples go to the even places and right ones to the odd, the order the file needs.
      fluid_synth_write_float(synth.get(), count, block.data(), 0, kChannels, block.data(), 1, kChannels);
      pcm.clear();
      appendSamples(pcm, block.data(), std::size_t(count) * kChannels);
      if (out.write(pcm) != pcm.size()) return false;
      rendered += count;
    }
    return true;
  };

  for (const TimedMessage& timed : performance.messages) {
    // The nearest frame: 10 ms at 44100 Hz is frame 441. A message past the end is held to the
    // last frame, so the data never outgrows the length in the header.
    const std::int64_t frame =
        std::min(frames, (timed.milliseconds * options.sampleRate + 500) / 1000);
    // FluidSynth takes a message in at the start of its next 64-frame block:
    // within 1.5 ms of its moment.
    if (!renderUntil(frame))
      return SongExport::tr("The sound file could not be written (%1).").arg(out.errorString());
    synth.send(timed.packed);
  }
  if (!renderUntil(frames))
    return SongExport::tr("The sound file could not be written (%1).").arg(out.errorString());
  return {};
}

}  // namespace songexport
