// SPDX-License-Identifier: GPL-3.0-or-later
#include "Watchdog.h"

#include <unistd.h>

#include <cstdio>

namespace bench {

// A thread waits for the current step's deadline; step() replaces name and deadline under the lock
// and wakes it, and an empty name means nothing is timed. When a deadline passes unchanged, the
// thread names the step on stderr and ends the process with status 3. It is the last member, so
// what it reads exists before it starts.
Watchdog::Watchdog(std::string program, std::chrono::seconds cleanupBound)
    : program_(std::move(program)), cleanupBound_(cleanupBound), thread_([this] { watch(); }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void Watchdog::step(std::string what, std::chrono::seconds bound) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    what_ = std::move(what);
    deadline_ = std::chrono::steady_clock::now() + bound;
  }
  changed_.notify_all();
}

void Watchdog::failed(const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", program_.c_str(), why.c_str());
  step("the cleanup after that failure", cleanupBound_);
}

void Watchdog::watch() {
  std::unique_lock<std::mutex> hold(lock_);
  while (!ending_) {
    if (what_.empty()) {
      changed_.wait(hold);
      continue;
    }
    const auto deadline = deadline_;
    // The wait gives up the lock, so a new step may arrive just as the old one times out; the
    // comparison keeps that from counting.
    if (changed_.wait_until(hold, deadline) == std::cv_status::timeout && !ending_ && !what_.empty() &&
        deadline_ == deadline) {
      std::fprintf(stderr, "%s: %s did not end within its bound: the benchmark stops here\n", program_.c_str(),
                   what_.c_str());
      std::fflush(stdout);
      std::fflush(stderr);
      // Destructors could wait on what is stuck; the children die with us.
      _exit(3);
    }
  }
}

}  // namespace bench
