// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ManualClock.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform {

class ManualClock::ManualTimer final : public Timer {
 public:
  ManualTimer(ManualClock& clock, int interval, std::uint64_t order)
      : clock_(&clock), interval_(interval), order_(order) {}
  ~ManualTimer() override {
    if (clock_) {
      auto& list = clock_->timers_;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
  }

  void setInterval(int milliseconds) override {
    interval_ = milliseconds;
    suspended_ = false;
    if (enabled_) restart();
  }
  int interval() const override { return interval_; }
  void setEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    suspended_ = false;
    if (enabled) restart();
  }
  bool isEnabled() const override { return enabled_; }
  std::int64_t tickDueMicroseconds() const override { return tickDue_ * 1000; }
  void suspendTicks() override { suspend(kNever); }
  void suspendTicksUntil(std::int64_t microseconds) override { suspend((microseconds + 999) / 1000); }
  void resumeTicks() override {
    if (!suspended_) return;
    suspended_ = false;
    if (!clock_ || interval_ <= 0) return;
    // The rhythm went on meanwhile: the next due time not yet past. A tick
    // due right now is past unless it would still come after the tick
    // being delivered (ties go in creation order).
    skipPassed();
  }
  int takeTicksLeftOut() override {
    if (suspended_ && clock_) skipPassed();
    return std::exchange(leftOut_, 0);
  }

  bool armed() const { return enabled_ && interval_ > 0 && (!suspended_ || wakeAt_ != kNever); }
  // While suspended until a time: the first due time of the rhythm then.
  std::int64_t due() const {
    if (!suspended_ || due_ >= wakeAt_) return due_;
    return due_ + (wakeAt_ - due_ + interval_ - 1) / interval_ * interval_;
  }
  std::uint64_t order() const { return order_; }
  void tick() {
    if (suspended_) {  // the end of a suspension until a time
      const std::int64_t end = due();
      suspended_ = false;
      skipTo(end);
    }
    tickDue_ = due_;
    due_ += interval_;
    fire();
  }
  void detach() { clock_ = nullptr; }

 private:
  void restart() {
    if (clock_) due_ = clock_->nowMs_ + interval_;
  }
  static constexpr std::int64_t kNever = INT64_MAX;

  void suspend(std::int64_t wakeAtMs) {
    if (!enabled_ || interval_ <= 0) return;
    suspended_ = true;
    wakeAt_ = wakeAtMs;
  }
  // Past the due times that have gone by now: those before now, and the one
  // due right now unless it would still come after the tick being
  // delivered (ties go in creation order).
  void skipPassed() {
    const std::int64_t now = clock_->nowMs_;
    skipTo(now);
    if (due_ == now && !(clock_->ticking_ && order_ > clock_->tickingOrder_)) skipTo(now + 1);
  }
  void skipTo(std::int64_t t) {
    if (due_ >= t) return;
    const std::int64_t steps = (t - due_ + interval_ - 1) / interval_;
    due_ += steps * interval_;
    leftOut_ += int(steps);
  }

  ManualClock* clock_;
  int interval_;
  std::uint64_t order_;
  bool enabled_ = false;
  bool suspended_ = false;
  std::int64_t due_ = 0;
  std::int64_t tickDue_ = 0;
  std::int64_t wakeAt_ = kNever;
  int leftOut_ = 0;
};

ManualClock::ManualClock() = default;

ManualClock::~ManualClock() {
  for (ManualTimer* t : timers_) t->detach();
}

std::unique_ptr<Timer> ManualClock::createTimer(int intervalMilliseconds) {
  auto timer = std::make_unique<ManualTimer>(*this, intervalMilliseconds, created_++);
  timers_.push_back(timer.get());
  return timer;
}

ManualClock::ManualTimer* ManualClock::nextDue(std::int64_t until) const {
  ManualTimer* best = nullptr;
  for (ManualTimer* t : timers_) {
    if (!t->armed() || t->due() > until) continue;
    if (!best || t->due() < best->due() || (t->due() == best->due() && t->order() < best->order()))
      best = t;
  }
  return best;
}

void ManualClock::advance(std::int64_t milliseconds) {
  const std::int64_t until = nowMs_ + milliseconds;
  while (ManualTimer* t = nextDue(until)) {
    nowMs_ = t->due();
    ticking_ = true;
    tickingOrder_ = t->order();
    t->tick();
    ticking_ = false;
  }
  nowMs_ = until;
}

}  // namespace platform
