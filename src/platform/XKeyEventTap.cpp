// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XKeyEventTap.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdlib>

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
  xcb_disconnect(connection_);
}

void XKeyEventTap::readEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    const std::uint8_t type = event->response_type & ~0x80;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
      const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
      handler_(key->detail, type == XCB_KEY_PRESS, key->time);
    }
    std::free(event);
  }
  // A connection the server ended (the window went with the display): nothing more comes.
  if (xcb_connection_has_error(connection_)) notifier_->setEnabled(false);
}

}  // namespace platform
