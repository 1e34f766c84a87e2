// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Practising a MIDI file with "Wait for me": the judge of the player's
// strikes. The file waits at each note (or chord) of the hands practised, its
// keys lit on the keyboard that shows the hand, until the player strikes
// them: a chord's keys all within 300 ms of each other (a key struck up to
// 300 ms before the file comes to it counts too). Every other key struck on a
// keyboard whose hand is practised is a wrong note: it sounds, and the file
// waits on. Keys struck on a keyboard whose hand is not practised count for
// nothing. Time is handed in (the timers' clock), so it runs on a manual one.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "instrument/Keyboards.h"
#include "instrument/PracticeResult.h"

namespace instrument {

// A key the file waits for: on the lower (side 0) or upper (side 1) keyboard.
struct AwaitedKey {
  int side = 0;
  std::int16_t key = 0;

  friend bool operator==(const AwaitedKey&, const AwaitedKey&) = default;
};

class Practice {
 public:
  static constexpr std::int64_t kChordMicroseconds = 300'000;

  explicit Practice(Keyboards keyboards);
  ~Practice();
  Practice(const Practice&) = delete;
  Practice& operator=(const Practice&) = delete;

  // Counts from naught; only the sides practised (lower, upper) are judged.
  void begin(std::array<bool, 2> sides);
  void setSides(std::array<bool, 2> sides) { sides_ = sides; }
  // The player struck `key` on `side`. True when that completes the chord the
  // file waits for.
  bool struck(int side, std::int16_t key, std::int64_t now);
  // The file waits for these keys, lit until they are struck. True when the
  // strikes of the last 300 ms complete them already (the player was ahead).
  bool await(const std::vector<AwaitedKey>& chord, std::int64_t now);
  bool waiting() const { return !chord_.empty(); }
  // The wait is given up, its keys dark; nothing is counted for it.
  void leave();
  // The file is over: strikes that no note of it waited for are wrong.
  void end();

  int right() const { return right_; }
  int wrong() const { return wrong_; }

 private:
  struct ChordKey {
    AwaitedKey at;
    std::optional<std::int64_t> struckAt;
    bool litByWait = false;  // lit by the wait, not held down by the player
  };
  // Shows the player's release of a key waited for as lit again.
  class KeyWatch;

  bool completeAt();
  void forgetStrikesBefore(std::int64_t moment);
  void keyDrawnChanged(int side, std::int16_t key);
  keyboard::PianoKeyboard& keyboardOf(int side) const { return side == 0 ? keyboards_.lower : keyboards_.upper; }

  Keyboards keyboards_;
  std::array<std::unique_ptr<KeyWatch>, 2> watches_;
  std::array<bool, 2> sides_{};
  std::vector<ChordKey> chord_;
  struct Strike {
    AwaitedKey at;
    std::int64_t when = 0;
  };
  std::deque<Strike> ahead_;  // struck while the file was not waiting
  int right_ = 0;
  int wrong_ = 0;
};

}  // namespace instrument
