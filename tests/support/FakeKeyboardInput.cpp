// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FakeKeyboardInput.h"

namespace {

class FakeSource final : public platform::KeyStateSource {
 public:
  explicit FakeSource(FakeKeyboard& keyboard) : keyboard_(keyboard) {}
  bool acquire() override {
    ++keyboard_.acquired;
    acquired_ = !keyboard_.acquireFails;
    return acquired_;
  }
  void unacquire() override {
    ++keyboard_.unacquired;
    acquired_ = false;
  }
  bool read(platform::KeyStateSnapshot& state) override {
    ++keyboard_.reads;
    if (!acquired_ || keyboard_.readFails) return false;
    state = keyboard_.state;
    return true;
  }
  void setPlayingKeyTest(std::function<bool(int)> plays) override {
    keyboard_.playingKeyTests.push_back(std::move(plays));
  }

 private:
  FakeKeyboard& keyboard_;
  bool acquired_ = false;
};

}  // namespace

std::unique_ptr<platform::KeyStateSource> FakeKeyboard::createKeyStateSource() {
  ++created;
  if (createFails) return nullptr;
  return std::make_unique<FakeSource>(*this);
}
