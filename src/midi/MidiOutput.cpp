// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/MidiOutput.h"

#include "midi/MidiOutputSystem.h"

namespace midi {

namespace {

constexpr std::int16_t kSustainPedal = 64;
constexpr std::int16_t kAllNotesOff = 123;

}  // namespace

void MidiOutput::track(std::uint32_t packed) {
  const unsigned status = packed & 0xFF;
  const unsigned channel = status & 0x0F;
  const unsigned note = (packed >> 8) & 0xFF;
  const unsigned velocity = (packed >> 16) & 0xFF;
  const unsigned kind = status & 0xF0;
  if (kind < 0x80 || kind == 0xF0 || note >= 128) return;  // no channel message
  channelsUsed_.set(channel);
  if (kind == 0xB0 && note == kSustainPedal) sustained_.set(channel, velocity >= 64);
  if (kind == 0x90) {
    sounding_.set(channel * 128 + note, velocity > 0);
    if (velocity > 0)
      for (const auto& listener : noteStartListeners_) listener.second();
  } else if (kind == 0x80) {
    sounding_.reset(channel * 128 + note);
  }
}

void MidiOutput::addNoteStartListener(const void* owner, std::function<void()> started) {
  noteStartListeners_.emplace_back(owner, std::move(started));
}

void MidiOutput::removeNoteStartListeners(const void* owner) {
  std::erase_if(noteStartListeners_, [owner](const auto& l) { return l.first == owner; });
}

std::optional<std::int16_t> MidiOutput::findDevice() {
  if (system_.checkDevice(kDefaultDevice) == MidiResult::Ok) return kDefaultDevice;
  const auto count = static_cast<std::int16_t>(system_.deviceCount());
  for (std::int16_t id = 0; id < count; ++id)
    if (system_.checkDevice(id) == MidiResult::Ok) return id;
  return std::nullopt;
}

bool MidiOutput::open(std::int16_t deviceId) {
  close();
  std::uint32_t handle = 0;
  if (system_.open(deviceId, handle) == MidiResult::Ok) handle_ = handle;
  return handle_ != 0;
}

void MidiOutput::close() {
  if (handle_ == 0) return;
  system_.close(handle_);
  handle_ = 0;
  sounding_.reset();
  channelsUsed_.reset();
  sustained_.reset();
}

void MidiOutput::releaseSounding() {
  for (std::size_t slot = 0; slot < sounding_.size(); ++slot)
    if (sounding_.test(slot)) noteOff(std::int16_t(slot / 128), std::int16_t(slot % 128));
}

void MidiOutput::silenceAndClose() {
  releaseSounding();
  for (std::int16_t channel = 0; channel < 16; ++channel)
    if (sustained_.test(std::size_t(channel))) controlChange(channel, kSustainPedal, 0);
  for (std::int16_t channel = 0; channel < 16; ++channel)
    if (channelsUsed_.test(std::size_t(channel))) controlChange(channel, kAllNotesOff, 0);
  close();
}

bool MidiOutput::switchTo(std::int16_t deviceId) {
  releaseSounding();
  return open(deviceId);
}

void MidiOutput::forget() { close(); }

void MidiOutput::noteOn(std::int16_t channel, std::int16_t note, std::int16_t velocity) {
  sendShortMessage(static_cast<std::int16_t>(0x90 + channel), note, velocity);
}

void MidiOutput::noteOff(std::int16_t channel, std::int16_t note) {
  sendShortMessage(static_cast<std::int16_t>(0x80 + channel), note, 0);
}

void MidiOutput::noteOffIfSounding(std::int16_t channel, std::int16_t note) {
  if (isSounding(channel, note)) noteOff(channel, note);
}

bool MidiOutput::isSounding(std::int16_t channel, std::int16_t note) const {
  if (channel < 0 || channel > 15 || note < 0 || note > 127) return false;
  return sounding_.test(std::size_t(channel) * 128 + std::size_t(note));
}

void MidiOutput::controlChange(std::int16_t channel, std::int16_t controller, std::int16_t value) {
  sendShortMessage(static_cast<std::int16_t>(0xB0 + channel), controller, value);
}

void MidiOutput::selectProgram(std::int16_t channel, std::int16_t bank, std::int16_t program) {
  controlChange(channel, 0, bank);
  sendShortMessage(static_cast<std::int16_t>(0xC0 + channel), program, 0);
}

void MidiOutput::sendShortMessage(std::int16_t status, std::int16_t data1, std::int16_t data2) {
  // data1 x 256 must fit a signed 16-bit value: note numbers of 128 and more
  // (possible with the highest transpose and base note) are simply not sent.
  if (data1 >= 128) return;
  const auto packed = static_cast<std::uint32_t>(std::int32_t(data2) * 65536 +
                                                 std::int32_t(data1) * 256 + std::int32_t(status));
  if (system_.sendShortMessage(handle_, packed) == MidiResult::Ok) track(packed);
  if (copy_) copy_(packed);
}

}  // namespace midi
