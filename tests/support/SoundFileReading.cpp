// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SoundFileReading.h"

#include <sndfile.h>

#include <cmath>

std::optional<WavAudio> readSoundFile(const QString& path, int* format) {
  // libsndfile wants the format field zero before it opens a file for reading, hence the braces.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
  if (!file) return std::nullopt;
  WavAudio audio;
  audio.sampleRate = info.samplerate;
  audio.channels = info.channels;
  audio.samples.resize(std::size_t(info.frames) * std::size_t(info.channels));
  const sf_count_t read = sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  // A file may yield fewer frames than its header promises; the unread tail is cut off so it does
  // not pass for silence.
  audio.samples.resize(std::size_t(read) * std::size_t(info.channels));
  if (format) *format = info.format & SF_FORMAT_TYPEMASK;
  return audio;
}

double peakDbfs(const WavAudio& audio) {
  float peak = 0;
  for (float sample : audio.samples) peak = std::max(peak, std::abs(sample));
  // A peak of 0.5 gives about -6.02; silence, or no samples, gives minus infinity.
  return 20 * std::log10(double(peak));
}
