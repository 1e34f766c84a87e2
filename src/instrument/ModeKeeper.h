// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the instrument is doing, kept as one Mode, and the buttons as its
// view was told of them last: every change of the mode, of the lock or of
// the auto-mute shown goes through here, and the view hears of each button
// whose state (from the table in Mode.h) changed.
#include <array>
#include <functional>

#include "instrument/Mode.h"

namespace instrument {

class InstrumentObserver;

class ModeKeeper {
 public:
  // `view` is the instrument's own pointer to its view (it may change);
  // `switches` says what besides the mode lights a button, as it is now.
  ModeKeeper(InstrumentObserver* const& view, std::function<Switches()> switches);

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  ButtonState buttonState(Button button) const;
  // The lock or the auto-mute shown changed: the buttons they light are redrawn.
  void showButtons();

 private:
  InstrumentObserver* const& view_;
  std::function<Switches()> switches_;
  Mode mode_ = Mode::Idle;
  std::array<ButtonState, kButtonCount> buttonsShown_{};  // as the view was told last
};

}  // namespace instrument
