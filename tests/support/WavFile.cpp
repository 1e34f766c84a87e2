// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WavFile.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

std::uint32_t le32(const char* p) {
  // The casts to uint8_t keep bytes from 0x80 up from being sign-extended over the others. The top
  // byte is widened first, since shifted as an int it could reach the sign bit.
  return std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8 | std::uint8_t(p[2]) << 16 |
         std::uint32_t(std::uint8_t(p[3])) << 24;
}
std::uint16_t le16(const char* p) { return std::uint16_t(std::uint8_t(p[0]) | std::uint8_t(p[1]) << 8); }

}  // namespace

std::optional<WavAudio> readWav(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  const char* d = bytes.constData();
  if (bytes.size() < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    return std::nullopt;

  WavAudio audio;
  int bits = 0;
  // Walks the chunks behind the 12-byte RIFF header: a four-letter name, a 32-bit size, then the
  // body. Unknown chunks are skipped.
  for (qsizetype at = 12; at + 8 <= bytes.size();) {
    const char* chunk = d + at;
    const qsizetype size = le32(chunk + 4);
    const qsizetype body = at + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
      if (le16(d + body) != 1) return std::nullopt;  // PCM only
      audio.channels = le16(d + body + 2);
      audio.sampleRate = int(le32(d + body + 4));
      bits = le16(d + body + 14);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // bits is still 0 if no format chunk came before the data, so such a file is refused here
      // too.
      if (bits != 16 || audio.channels == 0) return std::nullopt;
      // The size in the header may run past the end of a file that was cut short; what is there is
      // still read.
      const qsizetype end = std::min<qsizetype>(body + size, bytes.size());
      for (qsizetype s = body; s + 2 <= end; s += 2)
        audio.samples.push_back(float(std::int16_t(le16(d + s))) / 32768.0f);
      return audio;
    }
    // Chunks are padded to an even length: one of 5 bytes at offset 12 is followed by the next at
    // 12 + 8 + 5 + 1 = 26.
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

double WavAudio::rms(double fromSeconds, double toSeconds) const {
  if (channels == 0) return 0;
  const auto frames = samples.size() / std::size_t(channels);
  const auto clip = [&](double t) {
    // Rounds down to a whole frame before multiplying, so a range starts on the first channel: 0.5
    // s of stereo at 48000 Hz is index 48000.
    return std::size_t(std::clamp(t * sampleRate, 0.0, double(frames))) * std::size_t(channels);
  };
  const std::size_t from = clip(fromSeconds), to = clip(toSeconds);
  if (to <= from) return 0;
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
  return std::sqrt(sum / double(to - from));
}

std::optional<double> WavAudio::firstAbove(float level) const {
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (std::fabs(samples[i]) > level) return double(i / std::size_t(channels)) / sampleRate;
  return std::nullopt;
}
