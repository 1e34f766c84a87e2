// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bounds on a benchmark's steps: a step that does not end in time (a JACK
// call blocked on a wedged server, a program that stopped answering) ends
// the benchmark with a line that names it, instead of a run that hangs. The
// programs it started go with it (they die with their parent); nothing else
// is touched.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace bench {

class Watchdog {
 public:
  explicit Watchdog(std::string program, std::chrono::seconds cleanupBound = std::chrono::seconds(90));
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // From now on `what` is under way and must end within `bound`: the next
  // step() or done() ends it.
  void step(std::string what, std::chrono::seconds bound);
  void done() { step("", std::chrono::seconds(0)); }
  // Says at once what failed, before the cleanup that follows it (programs
  // stopped, JACK clients closed) could hang, and gives that cleanup a bound.
  void failed(const std::string& why);

 private:
  void watch();

  std::string program_;
  std::chrono::seconds cleanupBound_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::string what_;
  std::chrono::steady_clock::time_point deadline_;
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace bench
