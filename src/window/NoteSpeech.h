// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The struck notes put into words for a screen reader, without flooding it:
// the notes struck within kChordMs of the first are one chord and one
// utterance ("C4 E4 G4"), and utterances are at least kGapMs apart. A chord
// struck while the last utterance is still too recent waits for the gap to
// end, and a newer one takes its place, so a fast run is heard as its
// last chord.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class Timer;
class TimerFactory;
}  // namespace platform

namespace window {

class NoteSpeech {
 public:
  static constexpr int kChordMs = 40;
  static constexpr int kGapMs = 400;

  // `say` gets each utterance; `name` turns a MIDI note into its name.
  NoteSpeech(platform::TimerFactory& timers, std::function<QString(int note)> name,
             std::function<void(const QString&)> say);
  ~NoteSpeech();

  void noteStruck(int note);
  // Off: nothing is said, and a chord waiting is dropped.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }

 private:
  void speak();
  std::int64_t nowMs() const;

  platform::TimerFactory& timers_;
  std::function<QString(int)> name_;
  std::function<void(const QString&)> say_;
  std::unique_ptr<platform::Timer> timer_;
  std::vector<int> chord_;  // the notes waiting, in the order struck
  std::int64_t chordStartMs_ = 0;
  std::int64_t lastSpokenMs_ = -kGapMs;
  bool enabled_ = true;
};

}  // namespace window
