#include "export/WavRender.h"

#include <fluidsynth.h>

#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/midi/BuiltInSynth.h"
#include "platform/midi/QuietAudioLibraries.h"
#include "platform/midi/ShortMessage.h"

namespace songexport {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr int kBlockFrames = 4096;

// FluidSynth with no audio driver; freed with the object.
class OfflineSynth {
 public:
  explicit OfflineSynth(int sampleRate) {
    platform::quietAudioLibraries();
    settings_ = new_fluid_settings();
    if (!settings_) return;
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
    // Only the samples of presets in use are loaded, as in the built-in synthesizer.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    synth_ = new_fluid_synth(settings_);
  }
  ~OfflineSynth() {
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }
  OfflineSynth(const OfflineSynth&) = delete;
  OfflineSynth& operator=(const OfflineSynth&) = delete;

  fluid_synth_t* get() const { return synth_; }

  bool loadFirst(const std::vector<std::string>& soundfonts) {
    platform::QuietGlibMessages quiet;
    for (const std::string& path : soundfonts) {
      // Only regular files: reading a FIFO or device named by mistake would block.
      std::error_code error;
      if (path.empty() || !std::filesystem::is_regular_file(path, error)) continue;
      if (!fluid_is_soundfont(path.c_str())) continue;
      if (fluid_synth_sfload(synth_, path.c_str(), 1) != FLUID_FAILED) return true;
    }
    return false;
  }

  void send(std::uint32_t packed) {
    const platform::ShortMessage m = platform::unpackShortMessage(packed);
    const int channel = m.status & 0x0F;
    // The results are not looked at: a note-off for a note already died away
    // fails, and the note is off all the same.
    switch (m.status & 0xF0) {
      case 0x80: fluid_synth_noteoff(synth_, channel, m.data1); break;
      case 0x90: fluid_synth_noteon(synth_, channel, m.data1, m.data2); break;
      case 0xA0: fluid_synth_key_pressure(synth_, channel, m.data1, m.data2); break;
      case 0xB0: fluid_synth_cc(synth_, channel, m.data1, m.data2); break;
      case 0xC0: fluid_synth_program_change(synth_, channel, m.data1); break;
      case 0xD0: fluid_synth_channel_pressure(synth_, channel, m.data1); break;
      case 0xE0: fluid_synth_pitch_bend(synth_, channel, m.data2 << 7 | m.data1); break;
      default: break;
    }
  }

 private:
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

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
    const float scaled = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
    char b[2];
    qToLittleEndian(std::int16_t(std::lround(scaled)), b);
    out.append(b, 2);
  }
}

}  // namespace

std::vector<std::string> programSoundfonts() {
  // The settings file the program's synthesizer reads (SystemMidi).
  const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       "/Tastiva/Tastiva.conf";
  std::vector<std::string> soundfonts = platform::BuiltInSynth::systemSoundfonts();
  const std::string chosen =
      QSettings(file, QSettings::IniFormat).value("synth/soundfont").toString().toStdString();
  if (!chosen.empty()) soundfonts.insert(soundfonts.begin(), chosen);
  return soundfonts;
}

std::int64_t renderedFrames(const Performance& performance, const RenderOptions& options) {
  const std::int64_t milliseconds = performance.endMilliseconds + options.tailMilliseconds;
  return (milliseconds * options.sampleRate + 999) / 1000;
}

QString renderPerformance(const Performance& performance, const RenderOptions& options, QIODevice& out) {
  const std::int64_t frames = renderedFrames(performance, options);
  const std::int64_t dataBytes = frames * kChannels * kBytesPerSample;
  if (dataBytes > std::int64_t(std::numeric_limits<std::uint32_t>::max()) - 36)
    return QObject::tr("The song is too long for a WAV file.");

  OfflineSynth synth(options.sampleRate);
  if (!synth.get()) return QObject::tr("The synthesizer could not be started.");
  if (!synth.loadFirst(options.soundfonts))
    return QObject::tr("No General MIDI soundfont could be loaded (install fluid-soundfont-gm "
                       "or name one with the setting synth/soundfont).");

  if (out.write(wavHeader(std::uint32_t(dataBytes), options.sampleRate)) < 0)
    return QObject::tr("The sound file could not be written (%1).").arg(out.errorString());

  std::vector<float> block(std::size_t(kBlockFrames) * kChannels);
  QByteArray pcm;
  std::int64_t rendered = 0;
  auto renderUntil = [&](std::int64_t frame) -> bool {
    while (rendered < frame) {
      const int count = int(std::min<std::int64_t>(kBlockFrames, frame - rendered));
      fluid_synth_write_float(synth.get(), count, block.data(), 0, kChannels, block.data(), 1, kChannels);
      pcm.clear();
      appendSamples(pcm, block.data(), std::size_t(count) * kChannels);
      if (out.write(pcm) != pcm.size()) return false;
      rendered += count;
    }
    return true;
  };

  for (const TimedMessage& timed : performance.messages) {
    const std::int64_t frame =
        std::min(frames, (timed.milliseconds * options.sampleRate + 500) / 1000);
    // FluidSynth takes a message in at the start of its next 64-frame block:
    // within 1.5 ms of its moment.
    if (!renderUntil(frame))
      return QObject::tr("The sound file could not be written (%1).").arg(out.errorString());
    synth.send(timed.packed);
  }
  if (!renderUntil(frames))
    return QObject::tr("The sound file could not be written (%1).").arg(out.errorString());
  return {};
}

}  // namespace songexport
