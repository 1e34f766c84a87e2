// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/NoteSpeech.h"

#include <QStringList>
#include <algorithm>

#include "platform/Timer.h"

namespace window {

// Gathers struck notes in chord_ and speaks them together when one timer ticks. noteStruck()
// starts a chord and sets the timer for it, later notes join without moving it, and speak()
// empties the chord and notes the time the next gap counts from.
NoteSpeech::NoteSpeech(platform::TimerFactory& timers, std::function<QString(int)> name,
                       std::function<void(const QString&)> say)
    : timers_(timers), name_(std::move(name)), say_(std::move(say)), timer_(timers.createTimer(kChordMs)) {
  lastSpokenMs_ = nowMs() - kGapMs;
  timer_->setTickHandler([this] { speak(); });
}

NoteSpeech::~NoteSpeech() = default;

std::int64_t NoteSpeech::nowMs() const { return timers_.nowMicroseconds() / 1000; }

void NoteSpeech::noteStruck(int note) {
  if (!enabled_) return;
  const std::int64_t now = nowMs();
  if (chord_.empty() || now - chordStartMs_ > kChordMs) {
    // A new chord: it replaces one still waiting for the gap to end.
    chord_.clear();
    chordStartMs_ = now;
    // Struck at 1000 with the last utterance at 900, the chord is due at max(1040, 1300), so the
    // timer gets 300 ms.
    const std::int64_t due = std::max(now + kChordMs, lastSpokenMs_ + kGapMs);
    timer_->setEnabled(false);
    timer_->setInterval(static_cast<int>(due - now));
    timer_->setEnabled(true);
  }
  if (std::find(chord_.begin(), chord_.end(), note) == chord_.end()) chord_.push_back(note);
}

void NoteSpeech::speak() {
  timer_->setEnabled(false);
  if (chord_.empty()) return;
  std::vector<int> notes = chord_;
  chord_.clear();
  // Spoken from the lowest note up, whatever order the keys went down in.
  std::sort(notes.begin(), notes.end());
  QStringList names;
  for (int note : notes) names << name_(note);
  lastSpokenMs_ = nowMs();
  say_(names.join(QLatin1Char(' ')));
}

void NoteSpeech::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (enabled) return;
  timer_->setEnabled(false);
  chord_.clear();
}

}  // namespace window
