// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ApplicationKeyState.h"

#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <bitset>
#include <utility>
#include <vector>

#include "platform/QtTimerFactory.h"
#include "platform/ScanCodeTranslation.h"
#include "platform/Timer.h"
#include "platform/XKeyEventTap.h"

namespace platform {

namespace {

// A control that takes typed text keeps every key: typing must still type.
// It is the one that accepts the input method, asked as Qt's input method
// asks it, whatever kind of object it is.
bool focusTakesText() {
  QObject* focus = QGuiApplication::focusObject();
  if (!focus) return false;
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(focus, &query);
  return query.value(Qt::ImEnabled).toBool();
}

// An open menu or list popup is a window of its own that takes the keys
// while it shows (tooltips are not popups).
bool popupOpen() {
  const QWindowList windows = QGuiApplication::topLevelWindows();
  return std::any_of(windows.begin(), windows.end(),
                     [](const QWindow* w) { return w->type() == Qt::Popup && w->isVisible(); });
}

// A dialog (choosing a file, a message) is a window of its own: the keys go to
// it, as they would to another program, and play nothing.
bool isDialog(const QWindow* window) {
  return window && (window->type() == Qt::Dialog || window->type() == Qt::Sheet);
}

}  // namespace

ApplicationKeyState::ApplicationKeyState() : ApplicationKeyState(programTimers()) {}

ApplicationKeyState::ApplicationKeyState(TimerFactory& timers)
    : timers_(timers),
      releaseTimer_(timers.createTimer(int(kRepeatPairGraceUs / 1000))) {
  releaseTimer_->setTickHandler([this] { settleDueReleases(); });
  if (QCoreApplication* app = QCoreApplication::instance()) {
    app->installEventFilter(this);
    if (auto* gui = qobject_cast<QGuiApplication*>(app))
      connect(gui, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
        if (!focus || isDialog(focus)) releaseAll();
      });
  }
}

ApplicationKeyState::~ApplicationKeyState() {
  for (ComputerKeyListener* l : std::exchange(listeners_, {})) l->computerKeysGone();
}

bool ApplicationKeyState::listen(ComputerKeyListener& listener) {
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
  return true;
}

void ApplicationKeyState::stopListening(ComputerKeyListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

bool ApplicationKeyState::isDown(int scanCode) const {
  return scanCode >= 0 && scanCode < int(state_.size()) && state_[std::size_t(scanCode)] != 0;
}

void ApplicationKeyState::releaseAll() {
  // The focus went: neither copy brings more of the window's keys.
  fromX_ = {};
  fromQt_ = {};
  pending_.fill({});
  pendingCount_ = 0;
  releaseTimer_->setEnabled(false);
  for (int code = 0; code < int(state_.size()); ++code) change(code, false);
}

void ApplicationKeyState::change(int code, bool pressed) {
  std::uint8_t& entry = state_[std::size_t(code)];
  if ((entry != 0) == pressed) return;
  entry = pressed ? 0x80 : 0;
  // By index, with no copy on the key's way: a listener may stop listening
  // while it is told.
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->computerKeyChanged(code, pressed);
}

void ApplicationKeyState::setKey(int code, bool pressed, std::uint64_t timestamp, std::int64_t waitUs, bool verdict) {
  PendingRelease& pending = pending_[std::size_t(code)];
  if (pressed) {
    if (pending.waiting) {
      // The press of an auto-repeat pair: the key never went up.
      if (pending.timestamp == timestamp) {
        pending.waiting = false;
        --pendingCount_;
        return;
      }
      // A new strike right after a real release: the listeners hear the
      // key go up before it goes down again.
      letUp(code);
    }
    change(code, true);
    return;
  }
  if (state_[std::size_t(code)] == 0 || pending.waiting) return;
  if (timestamp != 0) {
    // The key stays down a moment: the release timer lets it up at the end
    // of its wait, unless its pair's press comes first.
    pending = {timestamp, timers_.nowMicroseconds() + waitUs, true, verdict};
    ++pendingCount_;
    scheduleReleaseTimer(timers_.nowMicroseconds());
    return;
  }
  change(code, false);
}

void ApplicationKeyState::letUp(int code) {
  PendingRelease& pending = pending_[std::size_t(code)];
  if (pending.waiting) {
    pending.waiting = false;
    --pendingCount_;
  }
  change(code, false);
}

bool ApplicationKeyState::readXEventsBeforeAWaitEnds() {
  // The window's thread may not have run for longer than the wait (a loaded
  // machine): the press of a pair the server sent meanwhile is found before
  // the key is let up, whichever of the timer and the X connection this
  // thread turns to first.
  return readXEvents_ && readXEvents_();
}

void ApplicationKeyState::settleDueReleases() {
  // The timer counts whole milliseconds: it is set for the first release
  // due, and lets up every release whose wait would be over before its
  // next tick, so none waits longer than it should.
  readXEventsBeforeAWaitEnds();
  const std::int64_t now = timers_.nowMicroseconds();
  std::bitset<256> due;
  for (std::size_t code = 0; code < pending_.size() && pendingCount_ > 0; ++code) {
    PendingRelease& pending = pending_[code];
    if (!pending.waiting || pending.due - now >= 1000) continue;
    pending.waiting = false;
    --pendingCount_;
    due.set(code);
  }
  scheduleReleaseTimer(now);
  for (std::size_t code = 0; due.any() && code < due.size(); ++code)
    if (due.test(code)) change(int(code), false);
}

void ApplicationKeyState::scheduleReleaseTimer(std::int64_t now) {
  std::int64_t nextDue = -1;
  for (std::size_t code = 0; code < pending_.size() && pendingCount_ > 0; ++code) {
    const PendingRelease& pending = pending_[code];
    if (pending.waiting && (nextDue < 0 || pending.due < nextDue)) nextDue = pending.due;
  }
  releaseTimer_->setEnabled(false);
  if (nextDue < 0) return;
  releaseTimer_->setInterval(int(std::max<std::int64_t>(nextDue - now, 1000) / 1000));
  releaseTimer_->setEnabled(true);
}

bool ApplicationKeyState::newFrom(EventCopy& copy, const EventCopy& other, int code, bool pressed) {
  // A release of a key this copy never saw go down (or a second press)
  // is none of the window's presses and releases: it does not count.
  const std::size_t at = std::size_t(code);
  if (copy.held[at] == pressed) return false;
  copy.held[at] = pressed;
  return ++copy.count[at] > other.count[at];
}

bool ApplicationKeyState::newFromX(int code, bool pressed) { return newFrom(fromX_, fromQt_, code, pressed); }

bool ApplicationKeyState::newFromQt(int code, bool pressed) { return newFrom(fromQt_, fromX_, code, pressed); }

bool ApplicationKeyState::anyListenerPlays(int scanCode) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const ComputerKeyListener* l) { return l->playsScanCode(scanCode); });
}

bool ApplicationKeyState::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
      return handleKeyEvent(*static_cast<QKeyEvent*>(event), watched->isWindowType());
    case QEvent::ApplicationDeactivate:
      releaseAll();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

bool ApplicationKeyState::handleKeyEvent(QKeyEvent& event, bool toWindow) {
  const int code = scanCodeForKeyEvent(event);
  if (code == kUnknownScanCode || isDialog(QGuiApplication::focusWindow())) return false;
  // An open menu takes the keys to choose its entries: they play nothing,
  // and a key let go meanwhile still goes up. The menu holds the keyboard:
  // the X server sends the tap none of them.
  if (popupOpen()) {
    if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat()) takeQtRelease(code, event.timestamp(), false);
    return false;
  }
  // A key event passes the filter once for the window and again for each
  // widget it is offered to; it counts once. Auto-repeats count as the X
  // server's events they are, and change nothing.
  if (toWindow && event.type() != QEvent::ShortcutOverride) {
    if (event.isAutoRepeat())
      newFromQt(code, event.type() == QEvent::KeyPress);
    else if (event.type() == QEvent::KeyPress)
      takeQtPress(code, event.timestamp());
    else
      takeQtRelease(code, event.timestamp(), true);
  }
  if (focusTakesText() || !anyListenerPlays(code)) return false;
  // A chord with Ctrl is a command (Ctrl+Q quits): its shortcut sees it first,
  // and when none takes it the key press is still kept from the control.
  if (event.type() == QEvent::ShortcutOverride && (event.modifiers() & Qt::ControlModifier)) return false;
  // Claim the key before any shortcut sees it, then keep it from the
  // focused control, auto-repeats included.
  if (event.type() == QEvent::ShortcutOverride) event.accept();
  return true;
}

void ApplicationKeyState::takeQtPress(int code, std::uint64_t timestamp) {
  if (newFromQt(code, true)) setKey(code, true, timestamp, 0, true);
}

void ApplicationKeyState::takeQtRelease(int code, std::uint64_t timestamp, bool xServerCopies) {
  if (!xServerCopies) {
    setKey(code, false, timestamp, kRepeatPairGraceUs, true);
    return;
  }
  // Qt flags an auto-repeat pair only when its press is already in Qt's
  // queue. The X server's events that have come are read first: its copy of
  // this release may be among them, and the pair's press with it.
  bool xRead = false;
  if (fromQt_.count[std::size_t(code)] >= fromX_.count[std::size_t(code)] && state_[std::size_t(code)] != 0 &&
      !pending_[std::size_t(code)].waiting)
    xRead = readXEventsBeforeAWaitEnds();
  if (!newFromQt(code, false)) return;
  // Not there yet: the tap, a client that asks the server nothing, gets the
  // copy in one piece with the press of its pair, however late a loaded
  // server writes them. The release waits for that (or, should it never
  // come, a bound), not for a clock that such a server outruns.
  if (xRead)
    setKey(code, false, timestamp, kXCopyWaitUs, false);
  else
    setKey(code, false, timestamp, kRepeatPairGraceUs, true);
}

void ApplicationKeyState::takeXKeyEvent(std::uint32_t keycode, bool pressed, std::uint64_t timestamp) {
  const int code = scanCodeFromXkbKeycode(keycode);
  // The same rules as for Qt's copy of the event (handleKeyEvent). A press
  // that comes after the application lost the focus would never see its
  // release, which goes to the window that has the focus now. What these
  // rules drop does not count: Qt's copy decides on it.
  if (code == kUnknownScanCode || isDialog(QGuiApplication::focusWindow())) return;
  if (pressed && (popupOpen() || !QGuiApplication::focusWindow())) return;
  if (newFromX(code, pressed)) {
    setKey(code, pressed, timestamp, kRepeatPairGraceUs, true);
    return;
  }
  PendingRelease& pending = pending_[std::size_t(code)];
  if (!pressed && pending.waiting && !pending.verdict && pending.timestamp == timestamp) {
    // Qt's copy waits for this one, which came without a press behind it:
    // a release, after the short wait of any other.
    pending.due = timers_.nowMicroseconds() + kRepeatPairGraceUs;
    pending.verdict = true;
    scheduleReleaseTimer(timers_.nowMicroseconds());
  }
}

void ApplicationKeyState::takeXAutoRepeat(std::uint32_t keycode, std::uint64_t timestamp) {
  const int code = scanCodeFromXkbKeycode(keycode);
  if (code == kUnknownScanCode || isDialog(QGuiApplication::focusWindow())) return;
  // The release half, then the press half, each new or a copy of Qt's. A
  // new release waits and its press ends the wait in the same breath; a
  // press new after Qt's copy of the release ends that one's wait; a key
  // that was up goes down, as the press leaves it.
  if (newFromX(code, false)) setKey(code, false, timestamp, kRepeatPairGraceUs, true);
  if (newFromX(code, true) && !popupOpen() && QGuiApplication::focusWindow()) setKey(code, true, timestamp, 0, true);
}

std::unique_ptr<XKeyEventTap> ApplicationKeyState::readFromXServer(unsigned long window) {
  auto tap = XKeyEventTap::open(window, [this](std::uint32_t keycode, XKeyChange change, std::uint64_t timestamp) {
    if (change == XKeyChange::Repeat)
      takeXAutoRepeat(keycode, timestamp);
    else
      takeXKeyEvent(keycode, change == XKeyChange::Press, timestamp);
  });
  setXEventReader(nullptr);
  if (tap)
    setXEventReader([reader = QPointer<XKeyEventTap>(tap.get())] { return reader && reader->readEvents(); });
  return tap;
}

ApplicationKeyState& applicationKeyboard() {
  // Made on first use, once the application exists, and gone with it.
  static ApplicationKeyState* state = [] {
    auto* made = new ApplicationKeyState;
    made->setParent(QCoreApplication::instance());
    return made;
  }();
  return *state;
}

}  // namespace platform
