// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a MIDI file stands in its own time, on the timers' clock: it runs at
// the tempo's pace (100 %: the file's own moments) and stands still while the
// practice waits for the player. The file's moments are microseconds from its
// start; the clock's are the timers'.
#include <algorithm>
#include <cstdint>

namespace instrument {

class FileClock {
 public:
  static constexpr int kSlowestPercent = 50;
  static constexpr int kFastestPercent = 150;

  void start(std::int64_t now) {
    anchorNow_ = now;
    anchorFile_ = 0;
    paused_ = false;
  }
  // The file's moment reached at `now`.
  std::int64_t fileMoment(std::int64_t now) const {
    return paused_ ? anchorFile_ : anchorFile_ + (now - anchorNow_) * percent_ / 100;
  }
  // When the file reaches `moment`: the first microsecond whose fileMoment is
  // at or past it, so that nothing is sent before its time at any tempo.
  std::int64_t nowOf(std::int64_t moment) const {
    const std::int64_t ahead = std::max<std::int64_t>(0, moment - anchorFile_);
    return anchorNow_ + (ahead * 100 + percent_ - 1) / percent_;
  }
  // Stands still at `moment` (reached already) until resumed.
  void pauseAt(std::int64_t moment) {
    anchorFile_ = moment;
    paused_ = true;
  }
  void resume(std::int64_t now) {
    if (!paused_) return;
    anchorNow_ = now;
    paused_ = false;
  }
  bool paused() const { return paused_; }

  // From `now` on the file goes at this pace; where it stands does not move.
  void setPercent(int percent, std::int64_t now) {
    anchorFile_ = fileMoment(now);
    anchorNow_ = now;
    percent_ = std::clamp(percent, kSlowestPercent, kFastestPercent);
  }
  int percent() const { return percent_; }

 private:
  std::int64_t anchorNow_ = 0;   // on the timers' clock
  std::int64_t anchorFile_ = 0;  // the file's moment then
  int percent_ = 100;
  bool paused_ = false;
};

}  // namespace instrument
