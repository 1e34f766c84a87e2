#pragma once
// Whether the synthesizer must compute its next block of audio: while a
// voice sounds, and for as long after the last one as its reverb and chorus
// ring. Past that the block is silence, which needs no computing: an idle
// engine then costs nothing but its audio driver's wake-ups.
namespace platform {

class EffectTail {
 public:
  explicit EffectTail(int tailFrames) : tailFrames_(tailFrames) {}

  // Called once per block, before it is rendered.
  bool mustRender(int activeVoices, int frames) {
    if (activeVoices > 0) {
      quietFrames_ = 0;
      return true;
    }
    if (quietFrames_ >= tailFrames_) return false;
    quietFrames_ += frames;
    return true;
  }
  // A fresh engine: render until it has been quiet for the whole tail.
  void restart() { quietFrames_ = 0; }

 private:
  int tailFrames_;
  int quietFrames_ = 0;
};

}  // namespace platform
