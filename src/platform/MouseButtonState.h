#pragma once
// Whether the left mouse button is down right now, as the program samples it
// on its poll ticks (not from the events of one widget).
namespace platform {

class MouseButtonState {
 public:
  virtual ~MouseButtonState() = default;
  virtual bool leftButtonDown() const = 0;
};

// The toolkit's own view of the buttons (what the application's windows saw).
MouseButtonState& systemMouseButtons();

}  // namespace platform
