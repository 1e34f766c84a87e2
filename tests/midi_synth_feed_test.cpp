// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer's feed: a message that may take long (a program change
// that decodes samples) never keeps its sender waiting, everything sent after
// it reaches the engine after it and in order, and once the feed has caught
// up, a key goes straight to the engine on the sender's own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/SynthFeed.h"

namespace {

using namespace std::chrono_literals;

using midi::Message;

constexpr Message kProgramChange = Message::programChange(0, 5);
constexpr Message on(int note) { return Message::noteOn(0, note, 100); }
constexpr Message off(int note) { return Message::noteOff(0, note); }

// An engine whose program changes take as long as the test holds them.
class HeldEngine {
 public:
  bool deliver(const Message& message) {
    std::unique_lock lock(mutex_);
    if (message == kProgramChange) {
      ++held_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    }
    delivered_.push_back({message, std::this_thread::get_id()});
    changed_.notify_all();
    return true;
  }
  void release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  bool waitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [this] { return held_ > 0; });
  }
  struct Delivery {
    Message message;
    std::thread::id thread;
  };
  std::vector<Delivery> delivered() {
    const std::lock_guard lock(mutex_);
    return delivered_;
  }
  std::vector<Message> deliveredMessages() {
    std::vector<Message> messages;
    for (const Delivery& d : delivered()) messages.push_back(d.message);
    return messages;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  int held_ = 0;
  std::vector<Delivery> delivered_;
};

struct FeedRig {
  HeldEngine engine;
  midi::SynthFeed feed{[this](const Message& message) { return engine.deliver(message); },
                       [](const Message& message) { return message == kProgramChange; }};
};

TEST(SynthFeed, AKeyGoesStraightToTheEngineOnTheSendersThread) {
  FeedRig rig;
  ASSERT_TRUE(rig.feed.send(on(60)));
  const auto delivered = rig.engine.delivered();
  ASSERT_EQ(delivered.size(), 1u) << "delivered before send returned";
  EXPECT_EQ(delivered[0].message, on(60));
  EXPECT_EQ(delivered[0].thread, std::this_thread::get_id());
  EXPECT_FALSE(rig.feed.behind());
}

TEST(SynthFeed, WhatIsSentDuringALongProgramChangeFollowsItInOrderWithoutWaiting) {
  FeedRig rig;
  const auto began = std::chrono::steady_clock::now();
  const std::vector<Message> sent{on(59), kProgramChange, on(60), off(60), on(62)};
  for (const Message& message : sent) ASSERT_TRUE(rig.feed.send(message));
  ASSERT_TRUE(rig.engine.waitUntilHeld());
  EXPECT_LT(std::chrono::steady_clock::now() - began, 1s) << "a sender waited for the program change";
  EXPECT_EQ(rig.engine.deliveredMessages(), std::vector<Message>{on(59)}) << "a key overtook the program change";
  EXPECT_TRUE(rig.feed.behind());

  rig.engine.release();
  rig.feed.waitUntilDelivered();
  EXPECT_EQ(rig.engine.deliveredMessages(), sent);
  EXPECT_FALSE(rig.feed.behind());
  // Caught up: straight through again, on this thread.
  ASSERT_TRUE(rig.feed.send(off(62)));
  const auto delivered = rig.engine.delivered();
  EXPECT_EQ(delivered.back().message, off(62));
  EXPECT_EQ(delivered.back().thread, std::this_thread::get_id());
}

TEST(SynthFeed, AFloodBehindALongProgramChangeIsBoundedAndEndingWaitsForTheDeliveryUnderWay) {
  HeldEngine engine;
  auto feed = std::make_unique<midi::SynthFeed>([&](const Message& message) { return engine.deliver(message); },
                                                [](const Message& message) { return message == kProgramChange; });
  ASSERT_TRUE(feed->send(kProgramChange));
  ASSERT_TRUE(engine.waitUntilHeld());
  for (std::size_t i = 0; i < midi::SynthFeed::kLimit; ++i) ASSERT_TRUE(feed->send(on(60)));
  EXPECT_FALSE(feed->send(on(61))) << "the queue grew past its limit";
  std::thread releaser([&] {
    std::this_thread::sleep_for(50ms);
    engine.release();
  });
  feed.reset();  // while its thread is inside the engine, most likely
  const auto delivered = engine.deliveredMessages();
  ASSERT_FALSE(delivered.empty()) << "the feed ended before the delivery under way did";
  EXPECT_EQ(delivered.front(), kProgramChange);
  releaser.join();
}

}  // namespace
