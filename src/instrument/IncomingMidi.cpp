// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI keyboard playing the instrument: its notes go the one road of every
// strike, as a mouse press does, so they light the keys, record, mute and end
// on their release countdown like every other strike.
#include "instrument/Instrument.h"
#include "midi/MidiOutput.h"

namespace instrument {
namespace {

constexpr std::uint8_t kModulation = 1;
constexpr std::uint8_t kExpression = 11;
constexpr std::uint8_t kSustain = 64;
constexpr std::uint8_t kAllNotesOff = 123;

}  // namespace

void Instrument::playIncoming(const std::vector<midi::ShortMessage>& messages) {
  for (const midi::ShortMessage& m : messages) {
    const std::uint8_t kind = m.status & 0xF0;
    PianoKeyboard& keyboard =
        (kind == 0x80 || kind == 0x90) && splitNote_ ? (m.data1 < *splitNote_ ? *lower_ : *upper_) : *active_;
    switch (kind) {
      case 0x90:
      case 0x80: {
        const int key = m.data1 - keyboard.transpose() - keyboard.baseNote();
        if (key < 0 || key >= keyboard::kKeyCount) break;  // off the keyboard: plays nothing
        std::int16_t index = static_cast<std::int16_t>(key);
        if (kind == 0x90 && m.data2 > 0)
          keyboard.pressKey(index);
        else
          keyboard.releaseKey(index);
        break;
      }
      case 0xB0:
        if (m.data1 == kModulation || m.data1 == kExpression || m.data1 == kSustain)
          services_.output->controlChange(active_->channel(), m.data1, m.data2);
        break;
      case 0xE0:
        services_.output->sendShortMessage(static_cast<std::int16_t>(0xE0 + active_->channel()), m.data1, m.data2);
        break;
      case 0xC0: selectInstrument(m.data1); break;
      default: break;  // aftertouch and the rest: dropped
    }
  }
}

Instrument::PianoKeyboard* Instrument::keyboardOnChannel(int channel) {
  if (lower_->channel() == channel) return lower_.get();
  if (upper_->channel() == channel) return upper_.get();
  return nullptr;
}

void Instrument::playFromPeer(const std::vector<midi::ShortMessage>& messages) {
  for (const midi::ShortMessage& m : messages) {
    const std::uint8_t kind = m.status & 0xF0;
    PianoKeyboard* keyboard = keyboardOnChannel(m.status & 0x0F);
    if (!keyboard) continue;
    std::bitset<keyboard::kKeyCount>& held = keyboard == lower_.get() ? peerNotes_.lowerKeys : peerNotes_.upperKeys;
    switch (kind) {
      case 0x90:
      case 0x80: {
        const int key = m.data1 - keyboard->transpose() - keyboard->baseNote();
        if (key < 0 || key >= keyboard::kKeyCount) break;
        std::int16_t index = static_cast<std::int16_t>(key);
        if (kind == 0x90 && m.data2 > 0) {
          held.set(std::size_t(key));
          keyboard->pressKey(index);
          const int note = keyboard->noteNumber(index);
          if (note >= 0 && note < 128) peerNotes_.sounding.set(std::size_t(keyboard->channel() * 128 + note));
        } else {
          held.reset(std::size_t(key));
          keyboard->releaseKey(index);
        }
        break;
      }
      case 0xB0:
        if (m.data1 == kAllNotesOff) {
          endPeerNotes();
        } else if (m.data1 == kModulation || m.data1 == kExpression || m.data1 == kSustain) {
          if (m.data1 == kSustain) peerNotes_.sustained.set(std::size_t(keyboard->channel()), m.data2 >= 64);
          services_.output->controlChange(keyboard->channel(), m.data1, m.data2);
        }
        break;
      case 0xE0:
        services_.output->sendShortMessage(static_cast<std::int16_t>(0xE0 + keyboard->channel()), m.data1, m.data2);
        break;
      case 0xC0:
        // On the panel when it shows that keyboard, and recorded then.
        if (keyboard == active_)
          selectInstrument(m.data1);
        else
          keyboard->setInstrument(m.data1);
        break;
      default: break;
    }
  }
}

void Instrument::endPeerNotes() {
  for (PianoKeyboard* keyboard : {lower_.get(), upper_.get()}) {
    std::bitset<keyboard::kKeyCount>& held = keyboard == lower_.get() ? peerNotes_.lowerKeys : peerNotes_.upperKeys;
    for (std::int16_t key = 0; key < keyboard::kKeyCount; ++key)
      if (held.test(std::size_t(key))) keyboard->releaseKey(key);
    held.reset();
  }
  for (std::size_t slot = 0; slot < peerNotes_.sounding.size(); ++slot)
    if (peerNotes_.sounding.test(slot))
      services_.output->noteOffIfSounding(static_cast<std::int16_t>(slot / 128), static_cast<std::int16_t>(slot % 128));
  peerNotes_.sounding.reset();
  for (std::int16_t channel = 0; channel < 16; ++channel)
    if (peerNotes_.sustained.test(std::size_t(channel))) services_.output->controlChange(channel, kSustain, 0);
  peerNotes_.sustained.reset();
}

}  // namespace instrument
