// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/MidiOutput.h"

#include "midi/MidiOutputSystem.h"

namespace midi {

// Keeps the record that clean-up relies on. One bit per channel and note holds what sounds;
// releaseSounding and silenceAndClose read the bits back to decide what to send, and close wipes
// them.
void MidiOutput::track(const Message& message) {
  if (!message.isChannelMessage() || message.data1() >= 128) return;
  const int channel = message.channel();
  const int note = message.note();
  channelsUsed_.set(std::size_t(channel));
  if (message.kind() == Message::Kind::ControlChange && message.controller() == controller::kSustain)
    sustained_.set(std::size_t(channel), message.value() >= 64);
  if (message.kind() == Message::Kind::NoteOn) {
    // Channel 2, note 60 is slot 2 * 128 + 60 = 316. A note-on with velocity 0 clears the bit, as
    // MIDI counts it as a note-off.
    sounding_.set(std::size_t(channel * 128 + note), message.velocity() > 0);
    if (message.velocity() > 0)
      for (const auto& listener : noteStartListeners_) listener.second();
  } else if (message.kind() == Message::Kind::NoteOff) {
    sounding_.reset(std::size_t(channel * 128 + note));
  }
}

void MidiOutput::addNoteStartListener(const void* owner, std::function<void()> started) {
  noteStartListeners_.emplace_back(owner, std::move(started));
}

void MidiOutput::removeNoteStartListeners(const void* owner) {
  std::erase_if(noteStartListeners_, [owner](const auto& l) { return l.first == owner; });
}

std::optional<std::string> MidiOutput::findOutput() {
  if (system_.check(kDefaultOutput) == MidiResult::Ok) return kDefaultOutput;
  for (const std::string& port : system_.portNames())
    if (system_.check(port) == MidiResult::Ok) return port;
  return std::nullopt;
}

bool MidiOutput::open(const std::string& port) {
  close();
  std::uint32_t handle = 0;
  // The handle is taken over only on success, so a failed open leaves 0 and returns false.
  if (system_.open(port, handle) == MidiResult::Ok) handle_ = handle;
  return handle_ != 0;
}

void MidiOutput::close() {
  if (handle_ == 0) return;
  system_.close(handle_);
  handle_ = 0;
  // These bits describe the output just closed; left set, they would cause note-offs on the next
  // one for notes it never played.
  sounding_.reset();
  channelsUsed_.reset();
  sustained_.reset();
}

void MidiOutput::releaseSounding() {
  // Undoes the slot number: 316 gives channel 316 / 128 = 2 and note 316 % 128 = 60.
  for (std::size_t slot = 0; slot < sounding_.size(); ++slot)
    if (sounding_.test(slot)) noteOff(std::int16_t(slot / 128), std::int16_t(slot % 128));
}

void MidiOutput::silenceAndClose() {
  releaseSounding();
  // The pedal goes up before All Notes Off, since a receiver may keep notes ringing while its
  // pedal is down.
  for (std::int16_t channel = 0; channel < 16; ++channel)
    if (sustained_.test(std::size_t(channel))) controlChange(channel, controller::kSustain, 0);
  for (std::int16_t channel = 0; channel < 16; ++channel)
    if (channelsUsed_.test(std::size_t(channel))) controlChange(channel, controller::kAllNotesOff, 0);
  close();
}

bool MidiOutput::switchTo(const std::string& port) {
  releaseSounding();
  return open(port);
}

void MidiOutput::forget() { close(); }

void MidiOutput::noteOn(std::int16_t channel, std::int16_t note, std::int16_t velocity) {
  sendChecked(Message::noteOn(channel, note, velocity), note);
}

void MidiOutput::noteOff(std::int16_t channel, std::int16_t note) { sendChecked(Message::noteOff(channel, note), note); }

void MidiOutput::noteOffIfSounding(std::int16_t channel, std::int16_t note) {
  if (isSounding(channel, note)) noteOff(channel, note);
}

bool MidiOutput::isSounding(std::int16_t channel, std::int16_t note) const {
  // The range is checked first because note 128 on channel 0 would read the bit of channel 1, note
  // 0.
  if (channel < 0 || channel > 15 || note < 0 || note > 127) return false;
  return sounding_.test(std::size_t(channel) * 128 + std::size_t(note));
}

void MidiOutput::controlChange(std::int16_t channel, std::int16_t controller, std::int16_t value) {
  sendChecked(Message::controlChange(channel, controller, value), controller);
}

void MidiOutput::selectProgram(std::int16_t channel, std::int16_t bank, std::int16_t program) {
  controlChange(channel, controller::kBankSelect, bank);
  sendChecked(Message::programChange(channel, program), program);
}

void MidiOutput::sendChecked(const Message& message, std::int16_t data1) {
  if (data1 < 128) send(message);
}

void MidiOutput::send(const Message& message) {
  if (message.data1() >= 128) return;  // no MIDI data byte
  // A refused message leaves the record alone: a note whose note-off failed stays marked as
  // sounding, so noteOffIfSounding can send it again.
  if (system_.send(handle_, message) == MidiResult::Ok) track(message);
  if (copy_) copy_(message);
}

}  // namespace midi
