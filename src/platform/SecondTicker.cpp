// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SecondTicker.h"

#include <utility>

#include "platform/Timer.h"

namespace platform {

// Tells listeners of each new second: a tick compares the second of the day with the one
// remembered, runs the listeners if they differ, then rests the timer again.
SecondTicker::SecondTicker(TimerFactory& timers, TimeOfDay timeOfDay)
    : timers_(timers), timeOfDay_(std::move(timeOfDay)), timer_(timers.createTimer(kResolutionMs)) {
  timer_->setTickHandler([this] { tick(); });
  // Must come before the rest below: a timer that is off ignores suspendTicksUntil().
  timer_->setEnabled(true);
  const QTime start = now();
  second_ = start.msecsSinceStartOfDay() / 1000;
  restUntilNextSecond(start);
}

SecondTicker::~SecondTicker() = default;

void SecondTicker::addListener(std::function<void(QTime now)> listener) { listeners_.push_back(std::move(listener)); }

QTime SecondTicker::now() const { return timeOfDay_ ? timeOfDay_() : QTime::currentTime(); }

void SecondTicker::tick() {
  const QTime time = now();
  const int second = time.msecsSinceStartOfDay() / 1000;
  // Any difference counts: a clock set back is told too, and several seconds missed are told once.
  if (second != second_) {
    second_ = second;
    for (const auto& listener : listeners_) listener(time);
  }
  restUntilNextSecond(time);
}

void SecondTicker::restUntilNextSecond(QTime time) {
  // The timer keeps its 10 ms rhythm and wakes on its first tick at or after the second.
  const std::int64_t toNextSecondUs = std::int64_t(1000 - time.msecsSinceStartOfDay() % 1000) * 1000;
  // At 250 ms into a second, 750000 microseconds remain.
  timer_->suspendTicksUntil(timers_.nowMicroseconds() + toNextSecondUs);
}

}  // namespace platform
