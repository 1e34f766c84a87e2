// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instrument's two keyboards and which of them is active (the one played
// last, or the one a song's playback switched to), as its parts see them:
// the instrument keeps the keyboards and the active one, the parts act on them.
#include "keyboard/PianoKeyboard.h"
#include "song/SongRecord.h"

namespace instrument {

struct Keyboards {
  keyboard::PianoKeyboard& lower;
  keyboard::PianoKeyboard& upper;
  keyboard::PianoKeyboard*& active;  // the instrument's own pointer: a switch is seen by every part

  keyboard::PianoKeyboard& of(song::KeyboardId id) const { return id == song::KeyboardId::Lower ? lower : upper; }
  song::KeyboardId idOf(const keyboard::PianoKeyboard& keyboard) const {
    return &keyboard == &lower ? song::KeyboardId::Lower : song::KeyboardId::Upper;
  }
  void setEnabled(bool enabled) const {
    lower.setEnabled(enabled);
    upper.setEnabled(enabled);
  }
};

}  // namespace instrument
