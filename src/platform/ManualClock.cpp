#include "platform/ManualClock.h"

#include <algorithm>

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
    if (enabled_) restart();
  }
  int interval() const override { return interval_; }
  void setEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) restart();
  }
  bool isEnabled() const override { return enabled_; }
  std::int64_t tickDueMicroseconds() const override { return tickDue_ * 1000; }

  bool armed() const { return enabled_ && interval_ > 0; }
  std::int64_t due() const { return due_; }
  std::uint64_t order() const { return order_; }
  void tick() {
    tickDue_ = due_;
    due_ += interval_;
    fire();
  }
  void detach() { clock_ = nullptr; }

 private:
  void restart() {
    if (clock_) due_ = clock_->nowMs_ + interval_;
  }

  ManualClock* clock_;
  int interval_;
  std::uint64_t order_;
  bool enabled_ = false;
  std::int64_t due_ = 0;
  std::int64_t tickDue_ = 0;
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
    t->tick();
  }
  nowMs_ = until;
}

}  // namespace platform
