// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer keyboard and the mouse button as tests set them: one shared
// key-state snapshot that every source reads, and a left button to hold.
#include <vector>

#include "platform/KeyStateSource.h"
#include "platform/MouseButtonState.h"

class FakeKeyboard : public platform::KeyStateSourceFactory {
 public:
  platform::KeyStateSnapshot state{};
  bool createFails = false;
  bool acquireFails = false;
  bool readFails = false;
  int created = 0;
  int acquired = 0;
  int unacquired = 0;
  int reads = 0;
  // The "does this key play?" tests the sources were given, one per source.
  std::vector<std::function<bool(int)>> playingKeyTests;

  void press(int scanCode) { state[static_cast<std::size_t>(scanCode)] = 0x80; }
  void release(int scanCode) { state[static_cast<std::size_t>(scanCode)] = 0; }
  void releaseAll() { state.fill(0); }

  std::unique_ptr<platform::KeyStateSource> createKeyStateSource() override;
};

class FakeMouseButtons : public platform::MouseButtonState {
 public:
  bool leftDown = false;
  bool leftButtonDown() const override { return leftDown; }
};
