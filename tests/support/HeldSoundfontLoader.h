// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "midi/BuiltInSynth.h"
#include "midi/FluidSynthGlue.h"

// A soundfont loader for the built-in synthesizer that waits until the test
// lets it go on: a load as slow as the test wants, without a sleep.
class HeldSoundfontLoader {
 public:
  explicit HeldSoundfontLoader(bool loads = true) : loads_(loads) {}
  // Lets a load still held go on, and waits until it has left the wait.
  ~HeldSoundfontLoader() {
    release();
    std::unique_lock lock(mutex_);
    waiting_.wait(lock, [this] { return inside_ == 0; });
  }
  midi::SoundfontLoader loader() {
    return [this](fluid_synth_t* synth, const std::vector<std::string>& soundfonts) {
      std::unique_lock lock(mutex_);
      ++calls_;
      ++inside_;
      waiting_.notify_all();
      waiting_.wait(lock, [this] { return released_; });
      --inside_;
      waiting_.notify_all();
      lock.unlock();
      return loads_ ? midi::loadFirstSoundfont(synth, soundfonts, false) : std::string();
    };
  }
  void release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    waiting_.notify_all();
  }
  bool waitForCall(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return waiting_.wait_for(lock, timeout, [this] { return calls_ > 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable waiting_;
  bool loads_;
  bool released_ = false;
  int calls_ = 0;
  int inside_ = 0;
};

