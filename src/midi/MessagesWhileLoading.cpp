// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/MessagesWhileLoading.h"

#include <algorithm>

namespace midi {
namespace {

bool isNoteOn(const Message& m) { return m.startsNote(); }

// All sound off and all notes off end every note of their channel.
bool endsChannel(const Message& m) {
  return m.kind() == Message::Kind::ControlChange &&
         (m.controller() == controller::kAllSoundOff || m.controller() == controller::kAllNotesOff);
}

}  // namespace

bool MessagesWhileLoading::send(const Message& message, const Deliver& deliver) {
  // The acquire load pairs with the release store in open(), so a sender that sees Open here also
  // knows that the kept messages have been delivered.
  if (isOpen()) return deliver(message);
  std::unique_lock lock(mutex_);
  // A relaxed load is enough because state_ changes only under mutex_, which is held here.
  switch (state_.load(std::memory_order_relaxed)) {
    case State::Open:
      lock.unlock();  // opened meanwhile: everything kept has gone before this
      return deliver(message);
    case State::Closed: return false;
    case State::Keeping: keep(message); return true;
  }
  return false;
}

void MessagesWhileLoading::keep(const Message& message) {
  if (message.endsNote()) {
    // Every note-on of that note is ended by it, as the engine would end every voice of the key.
    const auto cancelled = [&message](const Message& k) {
      return k.startsNote() && k.channel() == message.channel() && k.note() == message.note();
    };
    // When nothing was cancelled, the note-off falls through and is kept like other messages.
    if (std::erase_if(kept_, cancelled) > 0) return;
  } else if (endsChannel(message)) {
    // There is no return here: the controller message itself is still kept for the engine.
    std::erase_if(kept_, [&message](const Message& k) { return k.startsNote() && k.channel() == message.channel(); });
  }
  if (kept_.size() >= kLimit) {
    const auto oldestNoteOn = std::find_if(kept_.begin(), kept_.end(), isNoteOn);
    if (oldestNoteOn == kept_.end()) return;
    kept_.erase(oldestNoteOn);
  }
  kept_.push_back(message);
}

bool MessagesWhileLoading::silence() {
  if (isOpen()) return false;
  const std::lock_guard lock(mutex_);
  // open() may have finished while this call waited for the lock.
  if (state_.load(std::memory_order_relaxed) == State::Open) return false;
  // Only note-ons go; kept program changes and controllers still reach the engine.
  std::erase_if(kept_, isNoteOn);
  return true;
}

void MessagesWhileLoading::open(const Deliver& deliver) {
  // Held through the whole replay, so a concurrent send() waits and cannot overtake a kept
  // message. `deliver` must not call back into send(): the mutex is not recursive and the state is
  // not Open yet.
  const std::lock_guard lock(mutex_);
  for (const Message& message : kept_) deliver(message);
  kept_.clear();
  state_.store(State::Open, std::memory_order_release);
}

void MessagesWhileLoading::close() {
  const std::lock_guard lock(mutex_);
  kept_.clear();
  state_.store(State::Closed, std::memory_order_release);
}

void MessagesWhileLoading::restart() {
  const std::lock_guard lock(mutex_);
  kept_.clear();
  state_.store(State::Keeping, std::memory_order_release);
}

std::vector<Message> MessagesWhileLoading::kept() const {
  const std::lock_guard lock(mutex_);
  return kept_;
}

}  // namespace midi
