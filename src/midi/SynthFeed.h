// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hands messages to the synthesizer's engine in the order they were sent,
// without keeping the sender waiting on one that takes long. A program change
// to a preset not used before loads its samples (a compressed soundfont
// decodes them, for up to seconds, holding the engine's lock): such a message
// goes to a thread of this feed's, and everything sent after it follows it
// there, in order, until that thread has caught up. Every other message is
// delivered at once on the sender's thread, costing no thread hop: a key
// struck sounds in the next audio cycle.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "midi/Message.h"

namespace midi {

class SynthFeed {
 public:
  // Beyond this many waiting messages sends are refused: a flood of keys
  // during a long load must not grow memory without end.
  static constexpr std::size_t kLimit = 4096;
  using Deliver = std::function<bool(const Message& message)>;
  // Whether delivering `message` may take long; asked only while nothing waits.
  using TakesLong = std::function<bool(const Message& message)>;

  SynthFeed(Deliver deliver, TakesLong takesLong);
  // A delivery under way is waited for; what still waits is dropped.
  ~SynthFeed();
  SynthFeed(const SynthFeed&) = delete;
  SynthFeed& operator=(const SynthFeed&) = delete;

  // Any thread. Delivered now (the engine's answer) or queued (true); false
  // when the queue is full.
  bool send(const Message& message);
  // Until every message sent before has been delivered.
  void waitUntilDelivered();
  // Whether messages wait, or one is being delivered on the feed's thread.
  bool behind() const;

 private:
  void work();

  const Deliver deliver_;
  const TakesLong takesLong_;
  mutable std::mutex mutex_;
  std::condition_variable queued_, caughtUp_;
  std::deque<Message> waiting_;
  bool behind_ = false;  // from the first message queued until its thread has delivered the last
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace midi
