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
      case 0xC0: panel_->selectInstrument(m.data1); break;
      default: break;  // aftertouch and the rest: dropped
    }
  }
}

}  // namespace instrument
