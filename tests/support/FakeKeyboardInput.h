// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer keyboard and the mouse button as tests set them: keys pressed
// and released, told to every listener at once, and a left button to hold.
#include <array>
#include <vector>

#include "platform/ComputerKeys.h"
#include "platform/MouseButtonState.h"

class FakeKeyboard : public platform::ComputerKeys {
 public:
  ~FakeKeyboard() override;
  bool listenFails = false;
  std::vector<platform::ComputerKeyListener*> listeners;

  void press(int scanCode) { set(scanCode, true); }
  void release(int scanCode) { set(scanCode, false); }
  void releaseAll();

  bool listen(platform::ComputerKeyListener& listener) override;
  void stopListening(platform::ComputerKeyListener& listener) override;
  bool isDown(int scanCode) const override { return down_.at(static_cast<std::size_t>(scanCode)); }

 private:
  void set(int scanCode, bool pressed);
  std::array<bool, 256> down_{};
};

class FakeMouseButtons : public platform::MouseButtonState {
 public:
  bool leftDown = false;
  bool leftButtonDown() const override { return leftDown; }
};
