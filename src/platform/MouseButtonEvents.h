// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The left mouse button of the whole application, from its press and release
// events (whichever of the application's windows and widgets gets them, not
// from the events of one widget), told to its listeners as it changes.
#include <functional>

namespace platform {

class MouseButtonEvents {
 public:
  virtual ~MouseButtonEvents() = default;
  // Runs `changed` with the left button's new state on each of its presses
  // and releases; an owner's listeners go with removeListeners.
  virtual void addListener(const void* owner, std::function<void(bool leftDown)> changed) = 0;
  virtual void removeListeners(const void* owner) = 0;
};

// The left button as the application's windows saw it pressed and released.
MouseButtonEvents& systemMouseButtons();

}  // namespace platform
