// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One keyboard's note events as messages on the output the keyboards share.
// Every note started there, by whichever keyboard or source, wakes the
// keyboard's release ticks, since its idle keys may be the ones to end it.
#include "keyboard/NoteHandler.h"

namespace keyboard {
class PianoKeyboard;
}
namespace midi {
class MidiOutput;
}

namespace instrument {

class KeyboardToOutput final : public keyboard::NoteHandler {
 public:
  // Becomes `keyboard`'s handler until it is destroyed; both outlive it.
  KeyboardToOutput(keyboard::PianoKeyboard& keyboard, midi::MidiOutput& output);
  ~KeyboardToOutput() override;
  KeyboardToOutput(const KeyboardToOutput&) = delete;
  KeyboardToOutput& operator=(const KeyboardToOutput&) = delete;

  void noteOn(std::int16_t channel, std::int16_t note, std::int16_t velocity) override;
  void noteOff(std::int16_t channel, std::int16_t note) override;
  void noteOffIfSounding(std::int16_t channel, std::int16_t note) override;
  void controlChange(std::int16_t channel, std::int16_t controller, std::int16_t value) override;
  void programChange(std::int16_t channel, std::int16_t program) override;
  bool anySounding() const override;

 private:
  keyboard::PianoKeyboard& keyboard_;
  midi::MidiOutput& output_;
};

}  // namespace instrument
