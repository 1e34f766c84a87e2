// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What is sent to the built-in synthesizer while its soundfont still loads:
// kept, and handed to the engine in the order it came once the engine is
// ready, so that the start-up's program changes and the keys struck meanwhile
// are neither lost nor reordered. A note-off that comes meanwhile takes its
// note-ons out instead (they would start and stop in the same instant), and
// so does an all-notes-off or all-sound-off of their channel, or closing a
// connection: no note is left hanging and none sounds after its key went up.
//
// send() and silence() belong to the connections' thread; open() and close()
// to the thread that loads. Once open, a send costs one atomic load.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "midi/Message.h"

namespace midi {

class MessagesWhileLoading {
 public:
  // Beyond this many kept messages the oldest note-ons give way first, then
  // sends are refused: a flood of keys must not grow memory without end.
  static constexpr std::size_t kLimit = 4096;
  using Deliver = std::function<bool(const Message&)>;

  // Open: `deliver` takes the message at once. Loading: it is kept (true).
  // Closed: refused (false).
  bool send(const Message& message, const Deliver& deliver);
  // Before the engine is open, every kept note-on goes (what closing a
  // connection does to sounding notes) and the answer is true; once it is
  // open, false: the engine must silence its own notes.
  bool silence();
  // Hands the kept messages to `deliver` in order; sends go straight to it afterwards.
  void open(const Deliver& deliver);
  // The engine will not come: what was kept is dropped and sends are refused.
  void close();
  // Keeping again, with nothing kept: a new start.
  void restart();

  bool isOpen() const { return state_.load(std::memory_order_acquire) == State::Open; }
  // For tests: what is kept now.
  std::vector<Message> kept() const;

 private:
  enum class State { Keeping, Open, Closed };
  void keep(const Message& message);

  mutable std::mutex mutex_;
  std::atomic<State> state_{State::Keeping};
  std::vector<Message> kept_;
};

}  // namespace midi
