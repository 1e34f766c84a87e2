// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XKeyEventTap.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdlib>
#include <utility>

namespace platform {

std::unique_ptr<XKeyEventTap> XKeyEventTap::open(unsigned long window, Handler handler) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  // This client's own interest in the window: the events of Qt's stay as they are.
  const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
  xcb_void_cookie_t asked =
      xcb_change_window_attributes_checked(connection, xcb_window_t(window), XCB_CW_EVENT_MASK, &mask);
  if (xcb_generic_error_t* error = xcb_request_check(connection, asked)) {
    std::free(error);
    xcb_disconnect(connection);
    return nullptr;
  }
  return std::unique_ptr<XKeyEventTap>(new XKeyEventTap(connection, std::move(handler)));
}

XKeyEventTap::XKeyEventTap(xcb_connection_t* connection, Handler handler)
    : connection_(connection),
      handler_(std::move(handler)),
      notifier_(std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read)) {
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
}

XKeyEventTap::~XKeyEventTap() {
  notifier_.reset();
  std::free(lookedAt_);
  xcb_disconnect(connection_);
}

namespace {

std::uint8_t typeOf(const xcb_generic_event_t* event) { return event->response_type & ~0x80; }

// Hands `event` on and frees it; a release takes the event after it along,
// as the press of its auto-repeat pair or (in `lookedAt`) for the next turn.
void handle(xcb_connection_t* connection, xcb_generic_event_t* event, const XKeyEventTap::Handler& handler,
            void*& lookedAt) {
  const std::uint8_t type = typeOf(event);
  if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
    std::free(event);
    return;
  }
  const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
  const xcb_keycode_t keycode = key->detail;
  const xcb_timestamp_t time = key->time;
  std::free(event);
  if (type == XCB_KEY_PRESS) {
    handler(keycode, XKeyChange::Press, time);
    return;
  }
  // The press of an auto-repeat pair left the server with its release; it
  // is queued here or waits in the socket.
  xcb_generic_event_t* next = xcb_poll_for_event(connection);
  if (next && typeOf(next) == XCB_KEY_PRESS) {
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(next);
    if (press->detail == keycode && press->time == time) {
      std::free(next);
      handler(keycode, XKeyChange::Repeat, time);
      return;
    }
  }
  lookedAt = next;
  handler(keycode, XKeyChange::Release, time);
}

}  // namespace

bool XKeyEventTap::readEvents() {
  if (reading_) return true;
  reading_ = true;
  for (;;) {
    auto* event = lookedAt_ ? static_cast<xcb_generic_event_t*>(std::exchange(lookedAt_, nullptr))
                            : xcb_poll_for_event(connection_);
    if (!event) break;
    handle(connection_, event, handler_, lookedAt_);
  }
  reading_ = false;
  // A connection the server ended (the window went with the display): nothing more comes.
  if (!xcb_connection_has_error(connection_)) return true;
  notifier_->setEnabled(false);
  return false;
}

}  // namespace platform
