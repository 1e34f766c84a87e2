// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/MessagesWhileLoading.h"

#include <algorithm>

namespace midi {
namespace {

unsigned kindOf(std::uint32_t packed) { return packed & 0xF0; }
unsigned channelOf(std::uint32_t packed) { return packed & 0x0F; }
unsigned data1Of(std::uint32_t packed) { return (packed >> 8) & 0xFF; }
unsigned data2Of(std::uint32_t packed) { return (packed >> 16) & 0xFF; }

bool isNoteOn(std::uint32_t packed) { return kindOf(packed) == 0x90 && data2Of(packed) > 0; }
bool isNoteOff(std::uint32_t packed) {
  return kindOf(packed) == 0x80 || (kindOf(packed) == 0x90 && data2Of(packed) == 0);
}
// All sound off (120) and all notes off (123) end every note of their channel.
bool endsChannel(std::uint32_t packed) {
  return kindOf(packed) == 0xB0 && (data1Of(packed) == 120 || data1Of(packed) == 123);
}

}  // namespace

bool MessagesWhileLoading::send(std::uint32_t packed, const Deliver& deliver) {
  if (isOpen()) return deliver(packed);
  std::unique_lock lock(mutex_);
  switch (state_.load(std::memory_order_relaxed)) {
    case State::Open:
      lock.unlock();  // opened meanwhile: everything kept has gone before this
      return deliver(packed);
    case State::Closed: return false;
    case State::Keeping: keep(packed); return true;
  }
  return false;
}

void MessagesWhileLoading::keep(std::uint32_t packed) {
  if (isNoteOff(packed)) {
    // Every note-on of that note is ended by it, as the engine would end every voice of the key.
    const auto cancelled = [packed](std::uint32_t k) {
      return isNoteOn(k) && channelOf(k) == channelOf(packed) && data1Of(k) == data1Of(packed);
    };
    if (std::erase_if(kept_, cancelled) > 0) return;
  } else if (endsChannel(packed)) {
    std::erase_if(kept_, [packed](std::uint32_t k) { return isNoteOn(k) && channelOf(k) == channelOf(packed); });
  }
  if (kept_.size() >= kLimit) {
    const auto oldestNoteOn = std::find_if(kept_.begin(), kept_.end(), isNoteOn);
    if (oldestNoteOn == kept_.end()) return;
    kept_.erase(oldestNoteOn);
  }
  kept_.push_back(packed);
}

bool MessagesWhileLoading::silence() {
  if (isOpen()) return false;
  const std::lock_guard lock(mutex_);
  if (state_.load(std::memory_order_relaxed) == State::Open) return false;
  std::erase_if(kept_, isNoteOn);
  return true;
}

void MessagesWhileLoading::open(const Deliver& deliver) {
  const std::lock_guard lock(mutex_);
  for (const std::uint32_t packed : kept_) deliver(packed);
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

std::vector<std::uint32_t> MessagesWhileLoading::kept() const {
  const std::lock_guard lock(mutex_);
  return kept_;
}

}  // namespace midi
