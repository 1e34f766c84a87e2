// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer keyboard and the mouse button as tests set them: keys and the
// left button pressed and released, told to every listener at once.
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ComputerKeys.h"
#include "platform/MouseButtonEvents.h"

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

class FakeMouseButtons : public platform::MouseButtonEvents {
 public:
  void press() { set(true); }
  void release() { set(false); }
  bool leftDown() const { return leftDown_; }

  void addListener(const void* owner, std::function<void(bool)> changed) override;
  void removeListeners(const void* owner) override;

 private:
  void set(bool down);
  bool leftDown_ = false;
  std::vector<std::pair<const void*, std::function<void(bool)>>> listeners_;
};
