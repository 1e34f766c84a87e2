// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/RandomPlayer.h"

#include "platform/Timer.h"
#include "song/RandomDraws.h"
#include "song/TimeSeededUniformSource.h"

namespace instrument {

// Strikes random keys at random intervals while its timer is enabled. Each tick draws a key and an
// interval, sets the timer to the interval and passes the key to strike_ with a matching hold
// time. The random source is not owned, so it must outlive this player.
RandomPlayer::RandomPlayer(platform::TimerFactory& timers, song::UniformSource* random,
                           std::function<float()> timeOfDay, Strike strike)
    : random_(random), timeOfDay_(std::move(timeOfDay)), strike_(std::move(strike)) {
  timer_ = timers.createTimer(kStartMs);
  timer_->setTickHandler([this] { tick(); });
}

RandomPlayer::~RandomPlayer() = default;

// No interval is set here: kStartMs is given only once, in the constructor.
void RandomPlayer::toggle() { timer_->setEnabled(!timer_->isEnabled()); }

bool RandomPlayer::isOn() const { return timer_->isEnabled(); }

int RandomPlayer::interval() const { return timer_->interval(); }

void RandomPlayer::tick() {
  const float now = timeOfDay_ ? timeOfDay_() : song::secondsSinceMidnight();
  const song::RandomStep step = song::drawRandomStep(*random_, now);
  timer_->setInterval(step.intervalMs);
  // The key stays lit for the interval as the timer took it.
  strike_(step.keyIndex, song::holdTicksForInterval(timer_->interval()));
}

}  // namespace instrument
