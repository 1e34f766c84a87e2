// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer keyboard as events: each key going down or up, by DirectInput
// scan code (the PC set-1 make code, plus 128 for keys with the extended
// prefix), told to its listeners as it happens. Auto-repeat is no change.
namespace platform {

class ComputerKeyListener {
 public:
  virtual ~ComputerKeyListener() = default;
  virtual void computerKeyChanged(int scanCode, bool pressed) = 0;
  // Whether the key plays something now, so that it can be kept from the
  // focused control.
  virtual bool playsScanCode(int scanCode) const = 0;
  // The keyboard's source is going away: nothing more comes, and nothing
  // may be asked of it.
  virtual void computerKeysGone() = 0;
};

class ComputerKeys {
 public:
  virtual ~ComputerKeys() = default;
  // From now on `listener` is told every change; false when the keyboard
  // cannot be read (then it is told nothing).
  virtual bool listen(ComputerKeyListener& listener) = 0;
  virtual void stopListening(ComputerKeyListener& listener) = 0;
  // Whether the key is down now: for a listener that catches up on what went
  // on while it did not play.
  virtual bool isDown(int scanCode) const = 0;
};

}  // namespace platform
