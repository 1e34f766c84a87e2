// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/KeyRouter.h"

#include <algorithm>

#include "keyboard/PianoKeyboard.h"
#include "keyboard/ScanCodeTable.h"

namespace keyboard {
namespace {

// The space bar counts for a keyboard whatever its block.
bool plays(const PianoKeyboard& keyboard, int scanCode) {
  if (scanCode == kSpaceBarScanCode) return true;
  return keyIndexForScanCode(scanCode) != kNoKey && blockPlaysScanCode(keyboard.computerKeyBlock(), scanCode);
}

}  // namespace

KeyRouter::KeyRouter(platform::ComputerKeys& keys) : keys_(&keys) {}

KeyRouter::~KeyRouter() {
  // keys_ is null once computerKeysGone has run; there is then nothing to stop.
  if (listening_ && keys_) keys_->stopListening(*this);
}

KeyRouter::Route* KeyRouter::routeOf(const PianoKeyboard& keyboard) {
  auto found = std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.keyboard == &keyboard; });
  return found == routes_.end() ? nullptr : &*found;
}

// The first keyboard to join starts the listening. If that fails no route is added, and a later
// join tries again.
bool KeyRouter::join(PianoKeyboard& keyboard) {
  if (!listening_) {
    if (!keys_ || !keys_->listen(*this)) return false;
    listening_ = true;
  }
  // A new route starts behind, so keys already held reach it at its first catch-up.
  if (!routeOf(keyboard)) routes_.push_back({&keyboard, {}, true});
  return true;
}

void KeyRouter::leave(PianoKeyboard& keyboard) {
  std::erase_if(routes_, [&](const Route& r) { return r.keyboard == &keyboard; });
  if (routes_.empty() && listening_) {
    listening_ = false;
    if (keys_) keys_->stopListening(*this);
  }
}

bool KeyRouter::playsScanCode(int scanCode) const {
  return std::any_of(routes_.begin(), routes_.end(), [&](const Route& r) {
    return r.keyboard->hearsComputerKeys() && plays(*r.keyboard, scanCode);
  });
}

// While a key is being handed on, a new one is only queued; the loop already running in
// handOnWaiting reaches it.
void KeyRouter::computerKeyChanged(int scanCode, bool pressed) {
  if (scanCode < 0 || scanCode > 255) return;
  waiting_.emplace_back(scanCode, pressed);
  if (!delivering_) handOnWaiting();
}

void KeyRouter::handOnWaiting() {
  delivering_ = true;
  for (std::size_t next = 0; next < waiting_.size(); ++next) {
    // Copied, because a handler may add to waiting_ and move its elements.
    const auto [code, down] = waiting_[next];
    // By index: a handler may make a keyboard join or leave.
    for (std::size_t i = 0; i < routes_.size(); ++i) {
      Route& route = routes_[i];
      if (!route.keyboard->hearsComputerKeys())
        route.behind = true;
      else if (route.behind)
        catchUpRoute(route);  // the table holds this key's change already
      else
        handOn(route, code, down);
    }
  }
  waiting_.clear();  // keeps its room: no allocation on the next key's way
  delivering_ = false;
}

// Setting delivering_ here makes keys that come during the catch-up queue up behind it.
void KeyRouter::catchUp(PianoKeyboard& keyboard) {
  Route* route = routeOf(keyboard);
  if (delivering_ || !route || !route->behind || !keyboard.hearsComputerKeys()) return;
  delivering_ = true;
  catchUpRoute(*route);
  handOnWaiting();  // what came meanwhile, in its order
}

void KeyRouter::catchUpRoute(Route& route) {
  route.behind = false;
  PianoKeyboard* keyboard = route.keyboard;
  // The route is looked up again for each code, since a handler may make keyboards join or leave
  // and so move or remove it. keys_ is tested each time because it can become null midway.
  for (int code = 0; code < 256 && keys_; ++code)
    if (Route* r = routeOf(*keyboard)) handOn(*r, code, keys_->isDown(code));
}

void KeyRouter::handOn(Route& route, int scanCode, bool pressed) {
  // Drops what a catch-up has already delivered: if it found code 30 down, a queued press of 30
  // stops here.
  if (route.seenDown[std::size_t(scanCode)] == pressed) return;
  // Noted before delivering, as the handler may invalidate route. Codes outside the keyboard's
  // block are noted too; deliver filters them.
  route.seenDown[std::size_t(scanCode)] = pressed;
  deliver(*route.keyboard, scanCode, pressed);
}

void KeyRouter::deliver(PianoKeyboard& keyboard, int scanCode, bool pressed) {
  if (scanCode == kSpaceBarScanCode) {
    pressed ? keyboard.panic() : keyboard.allNotesOff();
    return;
  }
  if (!plays(keyboard, scanCode)) return;
  std::int16_t key = static_cast<std::int16_t>(keyIndexForScanCode(scanCode));
  if (pressed)
    keyboard.pressKey(key);
  else
    keyboard.releaseKey(key);
}

}  // namespace keyboard
