// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MouseButtonState.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <algorithm>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Reads the left button from Qt's own record and tells listeners when to look again.
// leftButtonDown() asks Qt at each call, so no button state is kept here. The first
// addChangeListener() installs this object as the application's event filter, and eventFilter()
// then calls the listeners on button events.
class ToolkitMouseButtons final : public QObject, public MouseButtonState {
 public:
  bool leftButtonDown() const override {
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
  }

  // The toolkit updates its buttons from the press and release events that
  // every window gets, which pass the application's event filter first.
  bool tellsChanges() const override { return QCoreApplication::instance() != nullptr; }
  // The owner is only a key for removeChangeListeners(). It may hold several listeners, and one
  // added twice is called twice.
  void addChangeListener(const void* owner, std::function<void()> changed) override {
    if (!watching_) {
      if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
      watching_ = true;
    }
    listeners_.emplace_back(owner, std::move(changed));
  }
  void removeChangeListeners(const void* owner) override {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [owner](const auto& l) { return l.first == owner; }),
                     listeners_.end());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
      case QEvent::NonClientAreaMouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonDblClick:
        // Nothing is compared here: a right press, or one press offered to several widgets, calls
        // the listeners again though leftButtonDown() may not have changed.
        for (const auto& l : listeners_) l.second();
        break;
      default:
        break;
    }
    // The base class returns false, so the event still goes on to its receiver.
    return QObject::eventFilter(watched, event);
  }

 private:
  bool watching_ = false;
  std::vector<std::pair<const void*, std::function<void()>>> listeners_;
};

}  // namespace

MouseButtonState& systemMouseButtons() {
  static ToolkitMouseButtons buttons;
  return buttons;
}

}  // namespace platform
