// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command line shared by the benchmarks: --quick (a short run that only shows
// the benchmark works), --program PATH (the program to measure).
#include <string>

namespace bench {

struct Options {
  bool quick = false;
  std::string program;  // the built program by default
  std::string vmpk = "vmpk";
};

// Exits with a usage line on an unknown argument.
Options parseOptions(int argc, char** argv, const char* purpose, const char* defaultProgram = "");

}  // namespace bench
