// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/ModeKeeper.h"

#include <utility>

#include "instrument/InstrumentObserver.h"

namespace instrument {

// Stores the new mode before anything is announced, then works out each button's state afresh and
// compares it with the one last told, so the view hears only of differences. Prompt and activity
// news follow the buttons.
ModeKeeper::ModeKeeper(InstrumentObserver* const& view, std::function<Switches()> switches)
    : view_(view), switches_(std::move(switches)) {}

ButtonState ModeKeeper::buttonState(Button button) const { return buttonStateIn(mode_, switches_(), button); }

void ModeKeeper::setMode(Mode mode) {
  const bool promptChanged = (mode == Mode::AskingSongName) != (mode_ == Mode::AskingSongName);
  const Mode before = mode_;
  mode_ = mode;
  showButtons();
  // Told once the buttons are back, so that the focus can return to one.
  if (promptChanged) view_->songNamePromptChanged();
  // Going straight from Recording to Playing sends two calls: Recording with false, then Playback
  // with true.
  for (const auto& [activeMode, activity] : {std::pair{Mode::Recording, Activity::Recording},
                                            std::pair{Mode::Playing, Activity::Playback}})
    if ((before == activeMode) != (mode == activeMode)) view_->activityChanged(activity, mode == activeMode);
}

void ModeKeeper::showButtons() {
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    const ButtonState state = buttonState(Button(i));
    if (state == buttonsShown_[i]) continue;
    // Stored before the view is called, so a nested showButtons() from there does not announce
    // this button again.
    buttonsShown_[i] = state;
    view_->buttonChanged(Button(i));
  }
}

}  // namespace instrument
