// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer keyboard to the keyboards it plays: each key going down or up
// is handed to every keyboard that hears computer keys (started, enabled)
// and whose block holds the key (ScanCodeTable.h); the space bar silences
// each of them. Only changes reach a keyboard: what it has seen down is kept
// for it, and a keyboard that did not hear for a while (not started yet,
// disabled during a song) catches up on its next poll tick or key, as if it
// had read the keys then.
//
// A key that comes while one is handed on (a handler that ran the event loop)
// is handed on after it, never inside it.
#include <bitset>
#include <utility>
#include <vector>

#include "platform/ComputerKeys.h"

namespace keyboard {

class PianoKeyboard;

class KeyRouter final : private platform::ComputerKeyListener {
 public:
  explicit KeyRouter(platform::ComputerKeys& keys);
  ~KeyRouter() override;
  KeyRouter(const KeyRouter&) = delete;
  KeyRouter& operator=(const KeyRouter&) = delete;

  // `keyboard` is played from now until leave; false when the computer
  // keyboard cannot be read. A keyboard joins once: again changes nothing.
  bool join(PianoKeyboard& keyboard);
  void leave(PianoKeyboard& keyboard);
  // The keys that went down or up while `keyboard` did not hear, handed on now.
  void catchUp(PianoKeyboard& keyboard);

  bool playsScanCode(int scanCode) const override;

 private:
  struct Route {
    PianoKeyboard* keyboard;
    std::bitset<256> seenDown;
    bool behind = true;  // missed keys while it did not hear
  };
  void computerKeyChanged(int scanCode, bool pressed) override;
  void computerKeysGone() override { keys_ = nullptr; }
  void handOnWaiting();
  void catchUpRoute(Route& route);
  // Hands a change the keyboard has not seen to it.
  void handOn(Route& route, int scanCode, bool pressed);
  void deliver(PianoKeyboard& keyboard, int scanCode, bool pressed);
  Route* routeOf(const PianoKeyboard& keyboard);

  platform::ComputerKeys* keys_;
  std::vector<Route> routes_;
  bool listening_ = false;
  bool delivering_ = false;
  std::vector<std::pair<int, bool>> waiting_;  // the key handed on and those that came meanwhile
};

}  // namespace keyboard
