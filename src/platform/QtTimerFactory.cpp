// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtTimerFactory.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <utility>

#include "platform/MonotonicClock.h"
#include "platform/PromptWakeUps.h"

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {
namespace {

// The rhythm every program timer keeps: absolute deadlines, each the
// previous one plus the interval, so ticks keep the clock's rhythm even when
// one comes late. Switching the timer off and on inside its own tick restarts
// from that tick's deadline (the moment the tick was due), which is what
// "starts its interval afresh" means for a handler that runs on time.
// Subclasses only wait: arm() for waitEnd(), disarm(), and call expired().
class DeadlineTimer : public Timer {
 public:
  explicit DeadlineTimer(int interval) : interval_(interval) {}

  void setInterval(int milliseconds) override {
    interval_ = milliseconds;
    suspended_ = false;
    if (enabled_) restartFrom(inTick_ ? tickDeadline_ : now());
  }
  int interval() const override { return interval_; }

  void setEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    suspended_ = false;
    if (!enabled) {
      stopWaiting();
      return;
    }
    restartFrom(inTick_ ? tickDeadline_ : now());
  }
  bool isEnabled() const override { return enabled_; }
  std::int64_t tickDueMicroseconds() const override { return tickDue_; }

  void suspendTicks() override { suspend(kNever); }
  void suspendTicksUntil(std::int64_t microseconds) override { suspend(microseconds); }

  void resumeTicks() override {
    if (!suspended_) return;
    suspended_ = false;
    stopWaiting();
    // The first deadline of the rhythm not yet past: the ticks left out
    // were ones with nothing to do.
    skipTo(now());
    // Inside its own tick the timer waits again once the tick is over.
    if (!inTick_) waitForDeadline();
  }

  int takeTicksLeftOut() override {
    // While it rests, the deadlines up to now have gone by.
    if (suspended_) skipTo(now() + 1);
    return std::exchange(leftOut_, 0);
  }

 protected:
  static std::int64_t now() { return monotonicMicroseconds(); }
  std::int64_t waitEnd() const { return waitEnd_; }

  virtual void arm() = 0;
  virtual void disarm() = 0;

  // The wait is over, or may be: an early or stale wake-up waits again or
  // is ignored.
  void expired() {
    if (!waiting_) return;
    if (now() < waitEnd_) {
      arm();
      return;
    }
    waiting_ = false;
    if (suspended_) {
      // The end of a timed suspension: its tick is the one due then.
      suspended_ = false;
      skipTo(waitEnd_);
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
    // Unless the tick restarted the timer (and so waits already) or stopped it.
    if (enabled_ && interval_ > 0 && !waiting_) waitForDeadline();
  }

 private:
  static constexpr std::int64_t kNever = INT64_MAX;

  void suspend(std::int64_t wakeAt) {
    if (!enabled_ || interval_ <= 0) return;
    suspended_ = true;
    wakeAt_ = wakeAt;
    stopWaiting();
    if (!inTick_) waitForDeadline();
  }
  // Waits for the next deadline, or while suspended for the one that ends
  // the suspension (none: no wait at all).
  void waitForDeadline() {
    if (interval_ <= 0) return;
    if (!suspended_) {
      startWaiting(deadline_);
    } else if (wakeAt_ != kNever) {
      const std::int64_t step = std::int64_t(interval_) * 1000;
      startWaiting(deadline_ >= wakeAt_ ? deadline_ : deadline_ + (wakeAt_ - deadline_ + step - 1) / step * step);
    }
  }
  void startWaiting(std::int64_t end) {
    waitEnd_ = end;
    waiting_ = true;
    arm();
  }
  void stopWaiting() {
    waiting_ = false;
    disarm();
  }
  void restartFrom(std::int64_t start) {
    stopWaiting();
    if (interval_ <= 0) return;
    deadline_ = start + std::int64_t(interval_) * 1000;
    startWaiting(deadline_);
  }
  // Moves the next deadline on along the rhythm to the first one at or after `t`.
  void skipTo(std::int64_t t) {
    const std::int64_t step = std::int64_t(interval_) * 1000;
    if (step <= 0 || deadline_ >= t) return;
    const std::int64_t steps = (t - deadline_ + step - 1) / step;
    deadline_ += steps * step;
    leftOut_ += int(steps);
  }

  int interval_;
  bool enabled_ = false;
  bool suspended_ = false;
  bool waiting_ = false;
  bool inTick_ = false;
  std::int64_t deadline_ = 0;      // of the next tick
  std::int64_t waitEnd_ = 0;       // when the wait under way ends
  std::int64_t wakeAt_ = kNever;   // when a suspension ends by itself
  std::int64_t tickDeadline_ = 0;  // restarts inside the tick count from here
  std::int64_t tickDue_ = 0;       // when the tick being delivered was due
  int leftOut_ = 0;                // deadlines skipped and not yet told
};

// Waits with a single-shot precise QTimer, which counts whole milliseconds:
// rounded up, so a tick never comes before its deadline, and up to about a
// millisecond after it.
class QtWaitTimer final : public DeadlineTimer {
 public:
  explicit QtWaitTimer(int interval) : DeadlineTimer(interval) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { expired(); });
  }

 private:
  void arm() override {
    const std::int64_t remainingUs = waitEnd() - now();
    timer_.start(remainingUs <= 0 ? 0 : int((remainingUs + 999) / 1000));
  }
  void disarm() override { timer_.stop(); }

  QTimer timer_;
};

#ifdef __linux__
// Waits on a timerfd set to the absolute deadline: the kernel wakes the event
// loop at the deadline itself, within tens of microseconds, where a QTimer
// comes on average 0.8 ms late (whole milliseconds, rounded up twice: in the
// request and in the event loop's wait).
class KernelWaitTimer final : public DeadlineTimer {
 public:
  KernelWaitTimer(int interval, int fd) : DeadlineTimer(interval), fd_(fd), notifier_(fd, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
      std::uint64_t expirations = 0;
      // Nothing to read: re-armed since it went off, the wake-up is stale.
      if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;
      expired();
    });
  }
  ~KernelWaitTimer() override {
    notifier_.setEnabled(false);
    ::close(fd_);
  }

 private:
  void arm() override {
    itimerspec at{};
    const std::int64_t us = waitEnd();
    at.it_value.tv_sec = us / 1'000'000;
    at.it_value.tv_nsec = long(us % 1'000'000) * 1000;
    if (at.it_value.tv_sec == 0 && at.it_value.tv_nsec == 0) at.it_value.tv_nsec = 1;  // 0 would disarm
    ::timerfd_settime(fd_, TFD_TIMER_ABSTIME, &at, nullptr);
  }
  void disarm() override {
    const itimerspec off{};
    ::timerfd_settime(fd_, 0, &off, nullptr);
  }

  int fd_;
  QSocketNotifier notifier_;
};
#endif

}  // namespace

std::unique_ptr<Timer> QtTimerFactory::createTimer(int intervalMilliseconds) {
#ifdef __linux__
  // steady_clock, which the deadlines are taken from, is CLOCK_MONOTONIC.
  const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd >= 0) return std::make_unique<KernelWaitTimer>(intervalMilliseconds, fd);
#endif
  return std::make_unique<QtWaitTimer>(intervalMilliseconds);
}

std::int64_t QtTimerFactory::nowMicroseconds() const { return monotonicMicroseconds(); }

QtTimerFactory& programTimers() {
  // The timers tick on the thread that runs the event loop, the one asking
  // here; its ticks should not wait behind busy programs when they fall due.
  static QtTimerFactory factory = [] {
    preferPromptWakeUps();
    return QtTimerFactory();
  }();
  return factory;
}

}  // namespace platform
