// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExitDeadline.h"

#include <unistd.h>

#include <csignal>

namespace platform {

// Ends the process when a time limit passes before stop() is called. start() launches one thread
// that sleeps in wait() on stopped_; stop() sets stopping_, wakes that thread and joins it. mutex_
// guards stopping_ and thread_.
ExitDeadline::~ExitDeadline() { stop(); }

void ExitDeadline::start(std::chrono::milliseconds limit, std::string sentence, int signal) {
  const std::lock_guard lock(mutex_);
  // stopping_ is never cleared, so a start() after stop() does nothing.
  if (thread_.joinable() || stopping_) return;
  thread_ = std::thread([this, limit, sentence = std::move(sentence), signal] { wait(limit, sentence, signal); });
}

bool ExitDeadline::started() const {
  const std::lock_guard lock(mutex_);
  return thread_.joinable();
}

void ExitDeadline::stop() {
  std::thread ended;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Moved out so that the join happens without mutex_, which wait() must take again before it
    // can return.
    ended = std::move(thread_);
  }
  stopped_.notify_all();
  if (ended.joinable()) ended.join();
}

void ExitDeadline::wait(std::chrono::milliseconds limit, std::string sentence, int signal) {
  {
    std::unique_lock lock(mutex_);
    if (stopped_.wait_for(lock, limit, [this] { return stopping_; })) return;
  }
  sentence += '\n';
  const ssize_t written = ::write(STDERR_FILENO, sentence.data(), sentence.size());
  (void)written;  // nothing more to be done about a closed stderr
  if (signal != 0) {
    // With a handler still installed, raise() would run it instead of ending the process. Should
    // raise() return, _exit gives 128 + signal, such as 143 for 15.
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // its default action ends the whole process
  }
  ::_exit(signal != 0 ? 128 + signal : 0);
}

}  // namespace platform
