// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer keyboard as a keyboard control reads it: a snapshot of the
// up/down state of every key, 256 entries by DirectInput scan code (the PC
// set-1 make code, plus 128 for keys with the extended prefix); non-zero
// means down. A snapshot is a state, not a queue: a key pressed and released
// between two reads is never seen.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

using KeyStateSnapshot = std::array<std::uint8_t, 256>;

// One control's handle on the keyboard. Reads succeed only while acquired.
class KeyStateSource {
 public:
  virtual ~KeyStateSource() = default;
  virtual bool acquire() = 0;
  virtual void unacquire() = 0;
  // Fills `state` and returns true; returns false (state untouched) when
  // the keyboard cannot be read.
  virtual bool read(KeyStateSnapshot& state) = 0;
  // Asks the owner whether a key currently plays something, so the key can
  // be kept from operating the focused control. Sources without a focused
  // control to protect may ignore it.
  virtual void setPlayingKeyTest(std::function<bool(int scanCode)> plays) { (void)plays; }
  // Sources that tell every change of the table (a key going down or up,
  // everything let go) run `changed` after each one; only their readers may
  // leave off reading while nothing is down. Others never call it.
  virtual bool tellsChanges() const { return false; }
  virtual void setChangeListener(std::function<void()> changed) { (void)changed; }
};

class KeyStateSourceFactory {
 public:
  virtual ~KeyStateSourceFactory() = default;
  // A new source, not yet acquired; nullptr when none can be made.
  virtual std::unique_ptr<KeyStateSource> createKeyStateSource() = 0;
};

}  // namespace platform
