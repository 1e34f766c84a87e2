// SPDX-License-Identifier: GPL-3.0-or-later
#include "Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace bench {
namespace {

// Percentiles are picked by rank from a sorted copy of the samples, so each is a value really
// measured, and the summary is then formatted as one line. For 212 values, p90 takes rank
// ceil(190.8) = 191, which is sorted[190].
double rank(const std::vector<double>& sorted, double fraction) {
  const auto n = sorted.size();
  auto index = static_cast<std::size_t>(std::ceil(fraction * double(n)));
  index = std::clamp<std::size_t>(index, 1, n);
  return sorted[index - 1];
}

}  // namespace

Summary summarize(std::vector<double> values) {
  Summary s;
  s.count = values.size();
  // rank() needs at least one value: with n = 0 its clamp would have a lower bound above the upper
  // one.
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  s.min = values.front();
  s.max = values.back();
  s.p50 = rank(values, 0.50);
  s.p90 = rank(values, 0.90);
  s.p99 = rank(values, 0.99);
  s.mean = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
  return s;
}

std::string describe(const Summary& s, const char* unit, int decimals) {
  char text[200];
  std::snprintf(text, sizeof text, "p50 %.*f, p90 %.*f, p99 %.*f, max %.*f %s (n = %zu)", decimals,
                s.p50, decimals, s.p90, decimals, s.p99, decimals, s.max, unit, s.count);
  return text;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace bench
