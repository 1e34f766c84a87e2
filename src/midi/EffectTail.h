// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the synthesizer must compute its next block of audio: while a
// voice sounds, and for as long after the last one as its reverb and chorus
// ring. Past that the block is silence, which needs no computing, and the
// engine rests: it is not even asked how many voices sound (that takes its
// lock) until a message reaches it. An idle engine then costs nothing but its
// audio driver's wake-ups.
#include <atomic>

namespace midi {

class EffectTail {
 public:
  explicit EffectTail(int tailFrames) : tailFrames_(tailFrames) {}

  // Any thread, after handing the engine a message: the next block looks again.
  void wake() { woken_.store(true, std::memory_order_release); }

  // The audio thread, once per block, before it is rendered. `activeVoices`
  // gives the engine's sounding voices; it is called only when not resting.
  template <typename VoiceCount>
  bool mustRender(VoiceCount&& activeVoices, int frames) {
    if (resting_ && !woken_.exchange(false, std::memory_order_acquire)) return false;
    resting_ = false;
    if (activeVoices() > 0) {
      quietFrames_ = 0;
      return true;
    }
    if (quietFrames_ >= tailFrames_) {
      resting_ = true;
      return false;
    }
    quietFrames_ += frames;
    return true;
  }
  // A fresh engine: render until it has been quiet for the whole tail.
  void restart() {
    quietFrames_ = 0;
    resting_ = false;
  }

 private:
  int tailFrames_;
  int quietFrames_ = 0;
  bool resting_ = false;  // the audio thread's own
  std::atomic<bool> woken_{false};
};

}  // namespace midi
