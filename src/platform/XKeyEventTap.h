// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key events of one X window, read on the GUI thread from an X connection of
// this object's own. The X server delivers every key event of the window to
// each client that asked for it; Qt reads its copy on a thread of its own and
// hands it to the GUI thread, one wake-up later than this copy arrives. The
// key table takes whichever comes first, and the second changes nothing.
// While a menu grabs the keyboard or another window has the focus, the X
// server sends this connection nothing.
//
// A held key's auto-repeat comes as a release and a press with the same
// keycode and time, which the server writes out together: a release whose
// press is queued behind it, or readable at once, is handed on as one
// Repeat, so no reader has to wait and see whether the key went up.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

namespace platform {

enum class XKeyChange { Press, Release, Repeat };

class XKeyEventTap : public QObject {
 public:
  // `timestamp` is the X server's, as QKeyEvent::timestamp() gives it.
  using Handler = std::function<void(std::uint32_t keycode, XKeyChange change, std::uint64_t timestamp)>;

  // Null off X11 (another platform, or no X server to connect to).
  static std::unique_ptr<XKeyEventTap> open(unsigned long window, Handler handler);
  ~XKeyEventTap() override;
  XKeyEventTap(const XKeyEventTap&) = delete;
  XKeyEventTap& operator=(const XKeyEventTap&) = delete;

  // Hands on every event the connection holds or can read without waiting
  // (also called when Qt's copy of a release comes first); false once the
  // server ended the connection. Reads nothing when called from inside the
  // handler.
  bool readEvents();

 private:
  XKeyEventTap(xcb_connection_t* connection, Handler handler);

  xcb_connection_t* connection_;
  Handler handler_;
  // An event read after a release to look for its pair, handed on next (an
  // xcb_generic_event_t, a type that cannot be declared ahead).
  void* lookedAt_ = nullptr;
  bool reading_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
