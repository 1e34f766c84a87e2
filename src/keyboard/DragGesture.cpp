// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/DragGesture.h"

namespace keyboard {

void DragGesture::press(KeyTarget at) {
  dragging_ = static_cast<bool>(at);
  current_ = at;
  if (dragging_) at.keyboard->dragOver(at.key, DragState::Enter);
}

void DragGesture::move(KeyTarget at) {
  if (!dragging_) return;
  // Two empty targets compare equal, so motion off the keys sends nothing.
  if (at == current_) {
    if (at) at.keyboard->dragOver(at.key, DragState::Over);
    return;
  }
  const KeyTarget left = current_;
  // Set before the handlers run, so one that asks for current() already gets the new key.
  current_ = at;
  if (left) left.keyboard->dragOver(left.key, DragState::Leave);
  if (at) at.keyboard->dragOver(at.key, DragState::Enter);
}

// The drop goes to the key passed in, even if no move reported it, and no Leave precedes it.
void DragGesture::release(KeyTarget at) {
  if (!dragging_) return;
  dragging_ = false;
  current_ = {};
  if (at) at.keyboard->dropOn(at.key);
}

void DragGesture::cancel() {
  dragging_ = false;
  current_ = {};
}

}  // namespace keyboard
