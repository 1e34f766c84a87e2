// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the left mouse button is down right now, as the program samples it
// on its poll ticks (not from the events of one widget).
#include <functional>

namespace platform {

class MouseButtonState {
 public:
  virtual ~MouseButtonState() = default;
  virtual bool leftButtonDown() const = 0;

  // States that tell when the buttons may have changed run the listeners of
  // every owner on each press and release; only their readers may leave off
  // sampling while no button is down. Others never call them.
  virtual bool tellsChanges() const { return false; }
  virtual void addChangeListener(const void* owner, std::function<void()> changed) {
    (void)owner;
    (void)changed;
  }
  virtual void removeChangeListeners(const void* owner) { (void)owner; }
};

// The toolkit's own view of the buttons (what the application's windows saw).
MouseButtonState& systemMouseButtons();

}  // namespace platform
