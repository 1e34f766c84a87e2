// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/BareXClient.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/XSession.h"

namespace bench {

// Measures each key's delay by stamping it twice on one clock: when it is sent, and when a second
// thread wakes with its KeyPress. That thread alone uses `display` until the join, and `received`
// is read only after it, so neither needs a lock.
std::vector<double> bareClientKeyLatenciesMs(int strikes, const std::vector<unsigned>& keycodes) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) throw std::runtime_error("no X display for the bare client");
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 200, 100, 0, 0, 0);
  XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
  XMapWindow(display, window);
  // An X window can take the input focus only once it is viewable, so the keys wait for MapNotify.
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  std::vector<std::int64_t> received;
  std::thread receiver([&] {
    XEvent event;
    while (int(received.size()) < strikes) {
      XNextEvent(display, &event);
      if (event.type == KeyPress) received.push_back(nowMicroseconds());
    }
  });
  std::vector<std::int64_t> sent;
  {
    XSession x;
    x.focus({window, 0, 0, {}});
    std::mt19937 random(13);
    std::uniform_int_distribution<int> gap(30'000, 90'000);
    for (int i = 0; i < strikes; ++i) {
      const unsigned keycode = keycodes[std::size_t(i) % keycodes.size()];
      sleepMicroseconds(gap(random));
      sent.push_back(x.keyDown(keycode));
      // Held well under the usual auto-repeat delay: a repeated KeyPress would shift received[i]
      // away from sent[i].
      sleepMicroseconds(25'000);
      x.keyUp(keycode);
    }
    x.sync();
  }
  receiver.join();
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  std::vector<double> ms;
  for (std::size_t i = 0; i < sent.size(); ++i) ms.push_back(double(received[i] - sent[i]) / 1000.0);
  return ms;
}

}  // namespace bench
