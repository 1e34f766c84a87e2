// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/Practice.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace instrument {

// Judges the player's strikes against the chord the file waits for. While nothing is awaited,
// struck() queues strikes in ahead_; await() then fills chord_, matches the queue against it and
// lights the keys. Both finish in completeAt(), which counts the chord and ends the wait once its
// keys were struck close enough together. The watch on each keyboard reports redrawn keys, so that
// a key released too soon is lit again.
class Practice::KeyWatch : public keyboard::PianoKeyboardObserver {
 public:
  KeyWatch(Practice& practice, int side) : practice_(practice), side_(side) {}
  void keyDrawnChanged(std::int16_t key) override { practice_.keyDrawnChanged(side_, key); }
  void keyNamesVisibilityChanged(bool) override {}
  void enabledChanged(bool) override {}

 private:
  Practice& practice_;
  int side_;
};

Practice::Practice(Keyboards keyboards) : keyboards_(keyboards) {
  for (int side = 0; side < 2; ++side) {
    watches_[std::size_t(side)] = std::make_unique<KeyWatch>(*this, side);
    keyboardOf(side).addObserver(watches_[std::size_t(side)].get());
  }
}

Practice::~Practice() {
  // The keyboards hold plain pointers to the watches, so these are taken off before watches_
  // destroys them.
  for (int side = 0; side < 2; ++side) keyboardOf(side).removeObserver(watches_[std::size_t(side)].get());
}

void Practice::begin(std::array<bool, 2> sides) {
  leave();
  sides_ = sides;
  right_ = wrong_ = 0;
}

bool Practice::struck(int side, std::int16_t key, std::int64_t now) {
  if (side < 0 || side > 1 || !sides_[std::size_t(side)]) return false;
  const AwaitedKey at{side, key};
  if (!waiting()) {
    // A strike at 1,000,000 turns queued ones from before 700,000 into wrong notes.
    forgetStrikesBefore(now - kChordMicroseconds);
    ahead_.push_back({at, now});
    return false;
  }
  const auto inChord = std::find_if(chord_.begin(), chord_.end(), [&](const ChordKey& k) { return k.at == at; });
  if (inChord == chord_.end()) {
    ++wrong_;
    return false;
  }
  // A repeated strike replaces the key's time. With one key at 0 and another at 400,000 the chord
  // is too spread; the first struck again at 500,000 completes it.
  inChord->struckAt = now;
  inChord->litByWait = false;  // the press holds it down now
  return completeAt();
}

bool Practice::await(const std::vector<AwaitedKey>& chord, std::int64_t now) {
  leave();
  forgetStrikesBefore(now - kChordMicroseconds);
  for (const AwaitedKey& at : chord) {
    // A key listed twice is kept once, so it counts once in right_.
    if (std::any_of(chord_.begin(), chord_.end(), [&](const ChordKey& k) { return k.at == at; })) continue;
    // A key already down is the player's own, and leave() must not darken it.
    chord_.push_back({at, std::nullopt, !keyboardOf(at.side).isKeyDown(at.key)});
  }
  for (const Strike& strike : ahead_) {
    const auto inChord =
        std::find_if(chord_.begin(), chord_.end(), [&](const ChordKey& k) { return k.at == strike.at; });
    if (inChord == chord_.end())
      ++wrong_;
    else
      inChord->struckAt = strike.when;
  }
  ahead_.clear();
  for (const ChordKey& k : chord_) keyboardOf(k.at.side).showKey(k.at.key, true);
  return completeAt();
}

bool Practice::completeAt() {
  std::int64_t first = std::numeric_limits<std::int64_t>::max(), last = std::numeric_limits<std::int64_t>::min();
  for (const ChordKey& k : chord_) {
    if (!k.struckAt) return false;
    first = std::min(first, *k.struckAt);
    last = std::max(last, *k.struckAt);
  }
  // A spread of exactly 300,000 still completes. The empty test comes first: without keys, first
  // and last keep their extreme starting values and the subtraction would overflow.
  if (chord_.empty() || last - first > kChordMicroseconds) return false;
  right_ += int(chord_.size());
  leave();
  return true;
}

void Practice::leave() {
  // Cleared first: the keys going dark are no release of a key waited for.
  const std::vector<ChordKey> chord = std::exchange(chord_, {});
  for (const ChordKey& k : chord)
    if (k.litByWait) keyboardOf(k.at.side).showKey(k.at.key, false);
}

void Practice::end() {
  leave();
  // Whatever is still queued here was struck for a note that never came.
  wrong_ += int(ahead_.size());
  ahead_.clear();
}

void Practice::forgetStrikesBefore(std::int64_t moment) {
  // Too early for the next note: a key the file did not wait for.
  while (!ahead_.empty() && ahead_.front().when < moment) {
    ++wrong_;
    ahead_.pop_front();
  }
}

void Practice::keyDrawnChanged(int side, std::int16_t key) {
  if (keyboardOf(side).isKeyDown(key)) return;
  for (ChordKey& k : chord_)
    if (k.at == AwaitedKey{side, key}) {
      // The player has let go while the chord is still incomplete: the light belongs to the wait
      // again, and leave() has to put it out.
      k.litByWait = true;
      keyboardOf(side).showKey(key, true);
      return;
    }
}

}  // namespace instrument
