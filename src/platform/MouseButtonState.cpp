#include "platform/MouseButtonState.h"

#include <QGuiApplication>

namespace platform {
namespace {

class ToolkitMouseButtons final : public MouseButtonState {
 public:
  bool leftButtonDown() const override {
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
  }
};

}  // namespace

MouseButtonState& systemMouseButtons() {
  static ToolkitMouseButtons buttons;
  return buttons;
}

}  // namespace platform
