// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeKeyboardInput.h"

#include <algorithm>
#include <utility>

// Holds key and button states and passes changes on to the listeners from within the call that
// makes them. Both set methods store the new state before telling anyone, and walk a copy of the
// list, so a callback may add or remove listeners without upsetting the loop.
FakeKeyboard::~FakeKeyboard() {
  // The list is emptied first, so a stopListening called from computerKeysGone finds nothing to
  // erase.
  for (platform::ComputerKeyListener* l : std::exchange(listeners, {})) l->computerKeysGone();
}

void FakeKeyboard::releaseAll() {
  for (int code = 0; code < int(down_.size()); ++code) release(code);
}

bool FakeKeyboard::listen(platform::ComputerKeyListener& listener) {
  if (listenFails) return false;
  listeners.push_back(&listener);
  return true;
}

void FakeKeyboard::stopListening(platform::ComputerKeyListener& listener) {
  listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
}

void FakeKeyboard::set(int scanCode, bool pressed) {
  // at() throws for codes outside 0 to 255.
  bool& down = down_.at(static_cast<std::size_t>(scanCode));
  if (down == pressed) return;
  down = pressed;
  for (platform::ComputerKeyListener* l : std::vector(listeners)) l->computerKeyChanged(scanCode, pressed);
}

void FakeMouseButtons::addListener(const void* owner, std::function<void(bool)> changed) {
  listeners_.emplace_back(owner, std::move(changed));
}

void FakeMouseButtons::removeListeners(const void* owner) {
  std::erase_if(listeners_, [owner](const auto& l) { return l.first == owner; });
}

void FakeMouseButtons::set(bool down) {
  if (down == leftDown_) return;
  leftDown_ = down;
  for (const auto& l : std::vector(listeners_)) l.second(down);
}
