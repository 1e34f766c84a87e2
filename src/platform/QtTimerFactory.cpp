#include "platform/QtTimerFactory.h"

#include <QTimer>

#include "platform/MonotonicClock.h"

namespace platform {
namespace {

// A single-shot precise QTimer re-armed for each deadline. The next deadline
// is the previous one plus the interval, so ticks keep the clock's rhythm even
// when one comes late. Switching the timer off and on inside its own tick
// restarts from that tick's deadline (the moment the tick was due), which is
// what "starts its interval afresh" means for a handler that runs on time.
class QtTimer final : public Timer {
 public:
  explicit QtTimer(int interval) : interval_(interval) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { onTimeout(); });
  }

  void setInterval(int milliseconds) override {
    interval_ = milliseconds;
    if (enabled_) restartFrom(inTick_ ? tickDeadline_ : now());
  }
  int interval() const override { return interval_; }

  void setEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) {
      timer_.stop();
      return;
    }
    restartFrom(inTick_ ? tickDeadline_ : now());
  }
  bool isEnabled() const override { return enabled_; }
  std::int64_t tickDueMicroseconds() const override { return tickDue_; }

 private:
  static std::int64_t now() { return monotonicMicroseconds(); }

  void restartFrom(std::int64_t start) {
    timer_.stop();
    if (interval_ <= 0) return;
    deadline_ = start + std::int64_t(interval_) * 1000;
    arm();
  }

  // Qt's timers count whole milliseconds: waking at the nearest one keeps a
  // tick within half a millisecond of its deadline on either side, where
  // rounding up made every tick up to a millisecond late.
  static constexpr std::int64_t kEarlyEnoughUs = 500;

  void arm() {
    const std::int64_t remainingUs = deadline_ - now();
    const int remainingMs = remainingUs <= 0 ? 0 : int((remainingUs + 500) / 1000);
    timer_.start(remainingMs);
  }

  void onTimeout() {
    if (!enabled_ || interval_ <= 0) return;
    if (deadline_ - now() > kEarlyEnoughUs) {  // woke too early: not due yet
      arm();
      return;
    }
    const std::int64_t due = deadline_;
    const std::int64_t step = std::int64_t(interval_) * 1000;
    // The next deadline follows this one; after a long stall (more than a
    // second behind) resynchronise instead of firing a burst of catch-up ticks.
    deadline_ = due + step;
    if (now() - deadline_ > 1'000'000) deadline_ = now() + step;
    inTick_ = true;
    tickDue_ = due;
    // A restart inside the tick counts from the moment this tick stands for:
    // after a resynchronisation that is now, not the long-missed deadline.
    tickDeadline_ = deadline_ - step;
    fire();
    inTick_ = false;
    if (enabled_ && timer_.isActive() == false && interval_ > 0) arm();
  }

  QTimer timer_;
  int interval_;
  bool enabled_ = false;
  bool inTick_ = false;
  std::int64_t deadline_ = 0;
  std::int64_t tickDeadline_ = 0;
  std::int64_t tickDue_ = 0;
};

}  // namespace

std::unique_ptr<Timer> QtTimerFactory::createTimer(int intervalMilliseconds) {
  return std::make_unique<QtTimer>(intervalMilliseconds);
}

std::int64_t QtTimerFactory::nowMicroseconds() const { return monotonicMicroseconds(); }

QtTimerFactory& programTimers() {
  static QtTimerFactory factory;
  return factory;
}

}  // namespace platform
