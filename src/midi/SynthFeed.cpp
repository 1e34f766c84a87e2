// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/SynthFeed.h"

namespace midi {

// Delivers messages on the sender's thread, or through a queue that one thread works off. Once a
// message is queued, behind_ sends the later ones after it until the queue has run empty, which
// keeps their order. mutex_ guards the queue and both flags. thread_ is the last member, so the
// others are ready when work() starts.
SynthFeed::SynthFeed(Deliver deliver, TakesLong takesLong)
    : deliver_(std::move(deliver)), takesLong_(std::move(takesLong)), thread_([this] { work(); }) {}

SynthFeed::~SynthFeed() {
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    waiting_.clear();
  }
  queued_.notify_one();
  thread_.join();
}

bool SynthFeed::send(const Message& message) {
  std::unique_lock lock(mutex_);
  if (!behind_ && !takesLong_(message)) {
    // Under the lock: the feed's thread cannot start on a later message meanwhile.
    return deliver_(message);
  }
  if (waiting_.size() >= kLimit) return false;
  waiting_.push_back(message);
  behind_ = true;
  lock.unlock();
  queued_.notify_one();
  return true;
}

void SynthFeed::waitUntilDelivered() {
  std::unique_lock lock(mutex_);
  caughtUp_.wait(lock, [this] { return !behind_ || ending_; });
}

bool SynthFeed::behind() const {
  const std::lock_guard lock(mutex_);
  return behind_;
}

void SynthFeed::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
    if (ending_) break;
    const Message message = waiting_.front();
    waiting_.pop_front();
    // Senders queue behind it meanwhile: behind_ stays set.
    lock.unlock();
    deliver_(message);
    lock.lock();
    // More may have been queued while the lock was released for the delivery; only an empty queue
    // lets senders deliver directly again.
    if (waiting_.empty()) {
      behind_ = false;
      caughtUp_.notify_all();
    }
  }
  behind_ = false;
  caughtUp_.notify_all();
}

}  // namespace midi
