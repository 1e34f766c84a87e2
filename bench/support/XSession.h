// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X server the benchmarks run on (normally a private Xvfb): finding the
// program's window, and real input through the XTEST extension, each event
// stamped with the monotonic clock the program's capture output uses.
#include <chrono>
#include <cstdint>
#include <string>

typedef struct _XDisplay Display;

namespace bench {

// Microseconds of CLOCK_MONOTONIC, the clock of the capture file.
std::int64_t nowMicroseconds();
void sleepMicroseconds(std::int64_t us);
// Sleeps until the monotonic clock reads `us` (absolute).
void sleepUntilMicroseconds(std::int64_t us);

struct WindowPlace {
  unsigned long id = 0;
  int x = 0, y = 0;  // top left on the screen
  std::string name;
};

class XSession {
 public:
  // Connects to $DISPLAY; throws std::runtime_error without one or without XTEST.
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Starts watching windows being mapped (call before starting the program).
  void watchMaps();
  // Waits for a top-level window of process `pid` to be mapped; returns the
  // monotonic time the map was reported and the window. id 0 on timeout.
  WindowPlace waitForMappedWindow(int pid, std::chrono::milliseconds timeout,
                                  std::int64_t* mappedAt = nullptr);

  // The top-level window of process `pid` that is viewable now, the topmost
  // when there are several (menus and tooltips aside); id 0 when it shows none.
  WindowPlace viewableWindowOf(int pid);
  // Gives `window` the keyboard focus and puts the pointer over it.
  void focus(const WindowPlace& window);
  // Asks `window` to close as a window manager does for its close button or
  // Alt+F4: the WM_DELETE_WINDOW message of the ICCCM's WM_PROTOCOLS.
  void askToClose(const WindowPlace& window);

  // Each returns the monotonic time taken just before the event was sent.
  std::int64_t keyDown(unsigned keycode);
  std::int64_t keyUp(unsigned keycode);
  std::int64_t buttonDown(int button = 1);
  std::int64_t buttonUp(int button = 1);
  void moveTo(int x, int y);
  // Move, press, release over (x, y), with pauses a person would make.
  void click(int x, int y);
  // Waits until the server has handled everything sent so far.
  void sync();

 private:
  Display* display_ = nullptr;
};

}  // namespace bench
