// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/ModeKeeper.h"

#include "instrument/InstrumentObserver.h"

namespace instrument {

ModeKeeper::ModeKeeper(InstrumentObserver* const& view, std::function<Switches()> switches)
    : view_(view), switches_(std::move(switches)) {}

ButtonState ModeKeeper::buttonState(Button button) const { return buttonStateIn(mode_, switches_(), button); }

void ModeKeeper::setMode(Mode mode) {
  const bool promptChanged = (mode == Mode::AskingSongName) != (mode_ == Mode::AskingSongName);
  mode_ = mode;
  showButtons();
  // Told once the buttons are back, so that the focus can return to one.
  if (promptChanged) view_->songNamePromptChanged();
}

void ModeKeeper::showButtons() {
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    const ButtonState state = buttonState(Button(i));
    if (state == buttonsShown_[i]) continue;
    buttonsShown_[i] = state;
    view_->buttonChanged(Button(i));
  }
}

}  // namespace instrument
