// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Once the program has begun to end, nothing may keep it from ending: a
// sound server that stopped answering can hold the closing of an output for
// ever. From start() on, a thread of this object's waits out the limit;
// when it is reached first, the sentence goes to stderr and the process
// ends at once, as the ending would have: by the signal that asked for it,
// or with status 0.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class ExitDeadline {
 public:
  ExitDeadline() = default;
  ~ExitDeadline();  // stop()
  ExitDeadline(const ExitDeadline&) = delete;
  ExitDeadline& operator=(const ExitDeadline&) = delete;

  // Only the first start counts: the limit runs from the ending's beginning.
  // `signal` 0: the process exits with status 0 at the limit.
  void start(std::chrono::milliseconds limit, std::string sentence, int signal);
  bool started() const;
  // The ending was in time: the thread ends without ending the process.
  void stop();

 private:
  void wait(std::chrono::milliseconds limit, std::string sentence, int signal);

  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace platform
