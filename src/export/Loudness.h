// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How loud a stereo render is, as a listener's player or a broadcaster
// measures it: the sample peak in dBFS and the integrated loudness in LUFS
// (ITU-R BS.1770-4, EBU R 128): K-weighted mean square over 400 ms blocks
// that overlap by 75 %, gated at -70 LUFS and at 10 LU below the ungated
// level, so silence and quiet passages do not pull the figure down.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace songexport {

class LoudnessMeter {
 public:
  explicit LoudnessMeter(int sampleRate);

  // Interleaved stereo samples, full scale ±1.
  void add(const float* samples, std::size_t frames);

  // The largest magnitude seen, as a fraction of full scale.
  double peak() const { return peak_; }
  // Empty when nothing lasted a block above the absolute gate (silence,
  // or under 400 ms of sound).
  std::optional<double> integratedLufs() const;

 private:
  // One second-order section of the K-weighting filter (transposed direct form II).
  struct Biquad {
    double b0, b1, b2, a1, a2;
    std::array<double, 2> z{};
    double run(double x) {
      const double y = b0 * x + z[0];
      z[0] = b1 * x - a1 * y + z[1];
      z[1] = b2 * x - a2 * y;
      return y;
    }
  };
  struct ChannelFilter {
    Biquad shelf, highPass;
    double run(double x) { return highPass.run(shelf.run(x)); }
  };

  std::array<ChannelFilter, 2> filters_;
  std::size_t segmentFrames_;  // 100 ms: a quarter of a block, the step between blocks
  std::size_t framesInSegment_ = 0;
  double segmentSum_ = 0;
  std::vector<double> segments_;  // mean square of each whole 100 ms segment, channels summed
  double peak_ = 0;
};

// 20 log10 of a fraction of full scale; -infinity for 0.
double decibels(double fraction);

}  // namespace songexport
