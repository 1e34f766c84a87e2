// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RtMidi writes warnings to std::cerr while it constructs, before an error
// callback can be set: the stream is quiet while this object lives.
#include <iostream>

namespace midi {

class SilencedCerr {
 public:
  SilencedCerr() : saved_(std::cerr.rdbuf(nullptr)) {}
  ~SilencedCerr() { std::cerr.rdbuf(saved_); }  // also clears the stream's fail state
  SilencedCerr(const SilencedCerr&) = delete;
  SilencedCerr& operator=(const SilencedCerr&) = delete;

 private:
  std::streambuf* saved_;
};

}  // namespace midi
