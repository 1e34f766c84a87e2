// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that may block (opening a sound server's output, listing its ports)
// run away from the GUI thread, its end handed back to it.
#include <functional>

namespace platform {

class BackgroundWork {
 public:
  virtual ~BackgroundWork() = default;
  // `job` runs on another thread; `done` afterwards on the GUI thread.
  virtual void run(std::function<void()> job, std::function<void()> done) = 0;
  // Waits at most that long for the jobs still running.
  virtual void waitIdle(int milliseconds) = 0;
};

// One thread for each job; `done` is queued to the GUI thread's event loop.
// Never destroyed: a job that a sound server keeps waiting may outlive main().
BackgroundWork& threadWork();

}  // namespace platform
