#include "platform/ApplicationKeyState.h"

namespace platform {
namespace {

// Until the key events feed a table, every key reads as up.
class AllKeysUp final : public KeyStateSource {
 public:
  bool acquire() override { return true; }
  void unacquire() override {}
  bool read(KeyStateSnapshot& state) override {
    state.fill(0);
    return true;
  }
};

class AllKeysUpFactory final : public KeyStateSourceFactory {
 public:
  std::unique_ptr<KeyStateSource> createKeyStateSource() override { return std::make_unique<AllKeysUp>(); }
};

}  // namespace

KeyStateSourceFactory& applicationKeyboard() {
  static AllKeysUpFactory factory;
  return factory;
}

}  // namespace platform
