// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the synthesizer must compute its next block of audio: while what it
// computes sounds, and for as long after that as its reverb and chorus ring.
// Past that the block is silence, which needs no computing, and the engine
// rests until a message reaches it. It is judged by the blocks computed, not
// by asking the engine how many voices sound: that takes the engine's lock,
// which loading or decoding samples may hold for seconds, and the audio
// thread must never wait. An idle engine then costs nothing but its audio
// driver's wake-ups.
#include <atomic>

namespace midi {

class EffectTail {
 public:
  explicit EffectTail(int tailFrames) : tailFrames_(tailFrames) {}

  // Any thread, after handing the engine a message: the next block is
  // computed, and the whole tail after it (the message may start a voice).
  void wake() { woken_.store(true, std::memory_order_release); }

  // The audio thread, once per block, before it is rendered.
  bool mustRender() {
    if (woken_.exchange(false, std::memory_order_acquire)) quietFrames_ = 0;
    return quietFrames_ < tailFrames_;
  }
  // The audio thread, after rendering a block: whether anything in it sounds.
  void rendered(bool audible, int frames) { quietFrames_ = audible ? 0 : quietFrames_ + frames; }
  // A fresh engine: render until it has been quiet for the whole tail.
  void restart() { quietFrames_ = 0; }

 private:
  int tailFrames_;
  int quietFrames_ = 0;  // the audio thread's own
  std::atomic<bool> woken_{false};
};

}  // namespace midi
