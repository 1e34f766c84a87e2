// SPDX-License-Identifier: GPL-3.0-or-later
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace bench {

// Finds a program's windows and sends it input over one X connection, with times from the
// monotonic clock. The calls have an order: watchMaps(), then the program's start, then
// waitForMappedWindow(), which picks the window by process id; its place on the screen then serves
// for clicks. Presses and releases are flushed without waiting for an answer, so that their stamps
// stay close to the sending, while moves and focus changes wait until the server has handled them.
std::int64_t nowMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Widened before the multiplication so that it is done in 64 bits; 12 s and 345,678,901 ns give
  // 12,345,678, the rest of a microsecond being dropped.
  return std::int64_t(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

void sleepMicroseconds(std::int64_t us) {
  if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void sleepUntilMicroseconds(std::int64_t us) {
  timespec t{};
  t.tv_sec = us / 1'000'000;
  t.tv_nsec = (us % 1'000'000) * 1000;
  // A signal can end the sleep early. The deadline is absolute, so sleeping again with the same
  // value adds no delay.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
  }
}

namespace {

// A window of another program can go away between its map and our look at
// it (vmpk maps and drops a short-lived one at start): such a request fails
// with BadWindow, which Xlib's default handler would answer by ending this
// program. The request's result says it failed; nothing more is needed.
int ignoreVanishedWindows(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadMatch) return 0;
  char text[160];
  XGetErrorText(error->display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d)\n", text, error->request_code);
  return 0;
}

}  // namespace

XSession::XSession() {
  XSetErrorHandler(ignoreVanishedWindows);
  display_ = XOpenDisplay(nullptr);
  if (!display_) throw std::runtime_error("no X display (run under tests/lib/with-x-server)");
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
    throw std::runtime_error("the X server has no XTEST extension");
}

XSession::~XSession() {
  if (display_) XCloseDisplay(display_);
}

void XSession::watchMaps() {
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  // The round trip makes sure the server has the selection before the caller starts a program
  // whose map must be seen.
  XSync(display_, False);
}

namespace {

long windowPid(Display* d, Window w) {
  // True asks for the atom only if it exists already: when no client has made it, no window can
  // carry a process id, and -1 matches no real one.
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
  if (pidAtom == None) return -1;
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  long pid = -1;
  // Xlib hands 32-bit properties over as an array of longs, even where a long has 64 bits, which
  // is why the value is read as unsigned long below.
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data && items == 1)
    pid = long(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

std::string windowName(Display* d, Window w) {
  char* name = nullptr;
  std::string out;
  if (XFetchName(d, w, &name) && name) out = name;
  if (name) XFree(name);
  return out;
}

}  // namespace

WindowPlace XSession::waitForMappedWindow(int pid, std::chrono::milliseconds timeout,
                                          std::int64_t* mappedAt) {
  const std::int64_t end = nowMicroseconds() + std::int64_t(timeout.count()) * 1000;
  while (nowMicroseconds() < end) {
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != MapNotify) continue;
      // Taken before the property requests below, whose round trips would otherwise be counted in
      // the start-up time.
      const std::int64_t at = nowMicroseconds();
      const Window w = e.xmap.window;
      if (windowPid(display_, w) != pid) continue;
      if (mappedAt) *mappedAt = at;
      WindowPlace place;
      place.id = w;
      // The name and place are asked for only once the process id matches; (0, 0) of the window
      // translated to the root is its top left on the screen.
      place.name = windowName(display_, w);
      Window child;
      XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &place.x, &place.y,
                            &child);
      return place;
    }
    // Events are polled because XNextEvent would block past the timeout; the short pause also
    // limits how late a map is stamped.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return {};
}

WindowPlace XSession::viewableWindowOf(int pid) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  WindowPlace place;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return place;
  // Bottom to top: the last one found is the topmost.
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    // Menus and tooltips (override-redirect) take no focus.
    if (!XGetWindowAttributes(display_, children[i], &a) || a.map_state != IsViewable || a.override_redirect) continue;
    if (windowPid(display_, children[i]) != pid) continue;
    // A later match overwrites an earlier one, which is how the topmost window wins.
    place.id = children[i];
    place.name = windowName(display_, children[i]);
    Window child;
    XTranslateCoordinates(display_, children[i], root, 0, 0, &place.x, &place.y, &child);
  }
  if (children) XFree(children);
  return place;
}

void XSession::focus(const WindowPlace& window) {
  XRaiseWindow(display_, window.id);
  XSync(display_, False);
  // The window may take a moment to be viewable after the map; focus fails until then.
  for (int i = 0; i < 100; ++i) {
    XWindowAttributes a;
    // Tried for about a second at most, 100 times 10 ms; after that the focus is requested anyway.
    if (XGetWindowAttributes(display_, window.id, &a) && a.map_state == IsViewable) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XSetInputFocus(display_, window.id, RevertToParent, CurrentTime);
  XSync(display_, False);
}

void XSession::askToClose(const WindowPlace& window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window.id;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the message to the client that created the
  // window, which may then close it in its own way or ask first.
  XSendEvent(display_, window.id, False, NoEventMask, &event);
  XSync(display_, False);
}

std::int64_t XSession::keyDown(unsigned keycode) {
  // Read before the request is made, so a latency measured from it includes the sending and the
  // server's own work.
  const std::int64_t t = nowMicroseconds();
  XTestFakeKeyEvent(display_, keycode, True, CurrentTime);
  XFlush(display_);
  return t;
}

std::int64_t XSession::keyUp(unsigned keycode) {
  const std::int64_t t = nowMicroseconds();
  XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
  XFlush(display_);
  return t;
}

std::int64_t XSession::buttonDown(int button) {
  const std::int64_t t = nowMicroseconds();
  XTestFakeButtonEvent(display_, unsigned(button), True, CurrentTime);
  XFlush(display_);
  return t;
}

std::int64_t XSession::buttonUp(int button) {
  const std::int64_t t = nowMicroseconds();
  XTestFakeButtonEvent(display_, unsigned(button), False, CurrentTime);
  XFlush(display_);
  return t;
}

void XSession::moveTo(int x, int y) {
  // Screen -1 means the one the pointer is on, and the coordinates are absolute on it.
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XSync(display_, False);
}

void XSession::click(int x, int y) {
  moveTo(x, y);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  buttonDown();
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  buttonUp();
  // On return the server has handled the release; the program may still be busy with it.
  sync();
}

void XSession::sync() { XSync(display_, False); }

}  // namespace bench
