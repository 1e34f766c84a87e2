// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MouseButtonEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <algorithm>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Turns the application's mouse events into one call for each change of the left button. The first
// addListener() installs this object as the application's event filter; eventFilter() then
// compares each button event with leftDown_ and passes a new state to the listeners. An owner
// pointer is only a key for removeListeners() and is never dereferenced.
class ToolkitMouseButtons final : public QObject, public MouseButtonEvents {
 public:
  void addListener(const void* owner, std::function<void(bool)> changed) override {
    if (!watching_) {
      if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
      watching_ = true;
    }
    listeners_.emplace_back(owner, std::move(changed));
  }
  void removeListeners(const void* owner) override {
    std::erase_if(listeners_, [owner](const auto& l) { return l.first == owner; });
  }

 protected:
  // Every window's press and release passes the application's event filter
  // first, and again for each widget it is offered to: only a change is told.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      // A widget gets the second press of a double click as this type.
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // buttons() is the state after the event, so it lacks the left button on that button's
        // release.
        const bool down = (mouse->buttons() & Qt::LeftButton) != 0;
        if (mouse->button() == Qt::LeftButton && down != leftDown_) {
          // Updated before the calls, so the same press offered to the next widget compares equal
          // and is not told again.
          leftDown_ = down;
          // Walks a copy, so a listener may add or remove listeners during its call.
          for (const auto& l : std::vector(listeners_)) l.second(down);
        }
        break;
      }
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool watching_ = false;
  bool leftDown_ = false;
  std::vector<std::pair<const void*, std::function<void(bool)>>> listeners_;
};

}  // namespace

MouseButtonEvents& systemMouseButtons() {
  static ToolkitMouseButtons buttons;
  return buttons;
}

}  // namespace platform
