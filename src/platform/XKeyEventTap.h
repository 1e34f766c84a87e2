// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key events of one X window, read on the GUI thread from an X connection of
// this object's own. The X server delivers every key event of the window to
// each client that asked for it; Qt reads its copy on a thread of its own and
// hands it to the GUI thread, one wake-up later than this copy arrives. The
// key table takes whichever comes first, and the second changes nothing.
// While a menu grabs the keyboard or another window has the focus, the X
// server sends this connection nothing.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace platform {

class XKeyEventTap : public QObject {
 public:
  // `timestamp` is the X server's, as QKeyEvent::timestamp() gives it.
  using Handler = std::function<void(std::uint32_t keycode, bool pressed, std::uint64_t timestamp)>;

  // Null off X11 (another platform, or no X server to connect to).
  static std::unique_ptr<XKeyEventTap> open(unsigned long window, Handler handler);
  ~XKeyEventTap() override;
  XKeyEventTap(const XKeyEventTap&) = delete;
  XKeyEventTap& operator=(const XKeyEventTap&) = delete;

 private:
  XKeyEventTap(xcb_connection_t* connection, Handler handler);
  void readEvents();

  xcb_connection_t* connection_;
  Handler handler_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
