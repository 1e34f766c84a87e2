// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads 16-bit PCM WAV files (as jack_rec writes them) and measures loudness.
#include <QString>
#include <optional>
#include <vector>

struct WavAudio {
  int sampleRate = 0;
  int channels = 0;
  std::vector<float> samples;  // interleaved, -1..1

  double seconds() const { return channels ? double(samples.size()) / channels / sampleRate : 0; }
  // Root mean square of all channels between two times in seconds (clipped to the file).
  double rms(double fromSeconds, double toSeconds) const;
  // Time of the first sample whose magnitude exceeds `level`, if any.
  std::optional<double> firstAbove(float level) const;
};

// nullopt when the file is missing or not 16-bit PCM WAV.
std::optional<WavAudio> readWav(const QString& path);
