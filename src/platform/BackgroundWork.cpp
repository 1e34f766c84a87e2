// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BackgroundWork.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// Gives each job a detached thread of its own and counts the jobs in running_, which run() raises
// and the thread lowers under mutex_. No thread is joined, so waitIdle() can only watch that count
// fall to 0 or give up at its limit.
class ThreadWork : public BackgroundWork {
 public:
  void run(std::function<void()> job, std::function<void()> done) override {
    {
      // Counted before the thread exists, so a waitIdle() right after run() already sees this job.
      const std::lock_guard lock(mutex_);
      ++running_;
    }
    std::thread([this, job = std::move(job), done = std::move(done)] {
      job();
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, done, Qt::QueuedConnection);
      // Lowered only after done is queued: a count of 0 means the jobs have ended, not that their
      // done calls have run.
      const std::lock_guard lock(mutex_);
      --running_;
      idle_.notify_all();
    }).detach();
  }
  void waitIdle(int milliseconds) override {
    std::unique_lock lock(mutex_);
    idle_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable idle_;
  int running_ = 0;
};

}  // namespace

BackgroundWork& threadWork() {
  static ThreadWork* work = new ThreadWork;
  return *work;
}

}  // namespace platform
