// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Distributions of measured values, summarised the way the figures are printed.
#include <string>
#include <vector>

namespace bench {

struct Summary {
  std::size_t count = 0;
  double min = 0, p50 = 0, p90 = 0, p99 = 0, max = 0, mean = 0;
};

// Nearest-rank percentiles; an empty input gives a summary with count 0.
Summary summarize(std::vector<double> values);

// "p50 0.41, p90 0.80, p99 1.20, max 1.35 ms (n = 212)"
std::string describe(const Summary& s, const char* unit, int decimals = 2);

// "met" or "MISSED": the figures say, the exit code never does.
const char* verdict(bool met);

}  // namespace bench
