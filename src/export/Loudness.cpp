// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/Loudness.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace songexport {
namespace {

// Measures peak and gated loudness in two phases. add takes samples in order, in portions of any
// size, since the filters, the unfinished segment and the peak carry over from call to call. It
// keeps one mean square for each full segment, and integratedLufs later joins neighbouring
// segments into blocks, gates them twice and converts the result. That query changes nothing, so
// it can be asked midway. The peak is taken before the weighting, the loudness after it.
constexpr double kAbsoluteGateLufs = -70.0;
constexpr double kRelativeGateLu = -10.0;
constexpr std::size_t kSegmentsPerBlock = 4;

double lufsOf(double meanSquare) { return -0.691 + 10.0 * std::log10(meanSquare); }

}  // namespace

double decibels(double fraction) {
  return fraction > 0 ? 20.0 * std::log10(fraction) : -std::numeric_limits<double>::infinity();
}

LoudnessMeter::LoudnessMeter(int sampleRate) : segmentFrames_(std::size_t(sampleRate) / 10) {
  // The two stages of the K-weighting, designed for any sample rate; at 48 kHz
  // they are the coefficients that BS.1770 tables.
  const double rate = sampleRate;
  double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gain / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  // Divided by a0 here, so that run needs no division; the order is b0, b1, b2, a1, a2.
  const Biquad shelf{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                     2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(std::numbers::pi * f0 / rate);
  a0 = 1.0 + k / q + k * k;
  const Biquad highPass{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  // Each channel gets its own copy with a cleared memory, so left and right never mix in the
  // filters.
  for (ChannelFilter& filter : filters_) filter = {shelf, highPass};
}

void LoudnessMeter::add(const float* samples, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    for (std::size_t channel = 0; channel < filters_.size(); ++channel) {
      const double x = samples[i * filters_.size() + channel];
      peak_ = std::max(peak_, std::abs(x));
      const double weighted = filters_[channel].run(x);
      segmentSum_ += weighted * weighted;  // left and right both weigh 1
    }
    // A last segment that stays unfinished is never stored and does not count towards the
    // loudness.
    if (++framesInSegment_ == segmentFrames_) {
      segments_.push_back(segmentSum_ / double(segmentFrames_));
      segmentSum_ = 0;
      framesInSegment_ = 0;
    }
  }
}

std::optional<double> LoudnessMeter::integratedLufs() const {
  std::vector<double> blocks;
  // Steps by one segment, so seven segments give four overlapping blocks and fewer than four give
  // none.
  for (std::size_t i = 0; i + kSegmentsPerBlock <= segments_.size(); ++i) {
    double sum = 0;
    for (std::size_t j = 0; j < kSegmentsPerBlock; ++j) sum += segments_[i + j];
    const double meanSquare = sum / kSegmentsPerBlock;
    if (meanSquare > 0 && lufsOf(meanSquare) > kAbsoluteGateLufs) blocks.push_back(meanSquare);
  }
  if (blocks.empty()) return std::nullopt;
  auto mean = [](const std::vector<double>& values, double above) {
    double sum = 0;
    std::size_t count = 0;
    for (double value : values)
      if (value > above) sum += value, ++count;
    return count ? sum / double(count) : 0.0;
  };
  const double ungated = mean(blocks, 0);
  // The gate as a mean square: L > L(ungated) - 10 LU.
  const double relativeGate = ungated * std::pow(10.0, kRelativeGateLu / 10.0);
  // Ten LU down is a tenth of the mean square: with an ungated mean of 0.02, only blocks above
  // 0.002 count.
  const double gated = mean(blocks, relativeGate);
  if (gated <= 0) return std::nullopt;
  return lufsOf(gated);
}

}  // namespace songexport
