// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mouse playing from pointer events, as drag-and-drop between key buttons
// would deliver it: pressing the left button on a key is "enter" on it; each
// crossing from one key to another, on this keyboard or the other one, is
// "leave" on the old key and "enter" on the new; motion within a key is
// "over"; releasing the button is a drop on the key under the pointer, or
// nothing when there is none. A press off the keys starts no drag.
#include <cstdint>

#include "keyboard/PianoKeyboard.h"

namespace keyboard {

// A key of one keyboard control, or nothing.
struct KeyTarget {
  PianoKeyboard* keyboard = nullptr;
  std::int16_t key = -1;

  explicit operator bool() const { return keyboard != nullptr && key >= 0; }
  bool operator==(const KeyTarget& other) const {
    return (!*this && !other) || (keyboard == other.keyboard && key == other.key);
  }
};

class DragGesture {
 public:
  void press(KeyTarget at);
  void move(KeyTarget at);
  void release(KeyTarget at);
  // Ends the drag without a drop (the pointer was taken away).
  void cancel();

  bool dragging() const { return dragging_; }
  KeyTarget current() const { return current_; }

 private:
  bool dragging_ = false;
  KeyTarget current_;
};

}  // namespace keyboard
