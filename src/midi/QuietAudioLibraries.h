// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FluidSynth, libjack and alsa-lib print to the console on their own; the
// program prints nothing. Call before using any of them (repeat calls are free).
// Also keeps libjack from starting a JACK server of its own when none runs,
// by setting the environment: the first call belongs before any other thread
// starts (main() makes it), for no getenv may run beside a setenv. And loads
// the current locale's character conversion before libjack's threads run.
namespace midi {

void quietAudioLibraries();

// FluidSynth hands a soundfont it cannot parse on to libinstpatch, which
// complains through GLib's default log. Quiet while this object lives.
class QuietGlibMessages {
 public:
  QuietGlibMessages();
  ~QuietGlibMessages();
  QuietGlibMessages(const QuietGlibMessages&) = delete;
  QuietGlibMessages& operator=(const QuietGlibMessages&) = delete;

 private:
  unsigned handler_ = 0;
};

}  // namespace midi
