// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/KeyboardToOutput.h"

#include "keyboard/PianoKeyboard.h"
#include "midi/MidiOutput.h"

namespace instrument {

// Hands one keyboard's note, controller and program calls straight on to the output, keeping no
// state of its own. In the other direction, a note starting on the output calls the keyboard's
// noteStarted. The constructor ties both directions and the destructor undoes both.
KeyboardToOutput::KeyboardToOutput(keyboard::PianoKeyboard& keyboard, midi::MidiOutput& output)
    : keyboard_(keyboard), output_(output) {
  keyboard_.setNoteHandler(this);
  output_.addNoteStartListener(this, [this] { keyboard_.noteStarted(); });
}

KeyboardToOutput::~KeyboardToOutput() {
  // The listener's lambda captures this object, so it has to go before the object does; the output
  // keeps running and would otherwise call into it.
  output_.removeNoteStartListeners(this);
  keyboard_.setNoteHandler(nullptr);
}

void KeyboardToOutput::noteOn(std::int16_t channel, std::int16_t note, std::int16_t velocity) {
  output_.noteOn(channel, note, velocity);
}

void KeyboardToOutput::noteOff(std::int16_t channel, std::int16_t note) { output_.noteOff(channel, note); }

void KeyboardToOutput::noteOffIfSounding(std::int16_t channel, std::int16_t note) {
  output_.noteOffIfSounding(channel, note);
}

void KeyboardToOutput::controlChange(std::int16_t channel, std::int16_t controller, std::int16_t value) {
  output_.controlChange(channel, controller, value);
}

void KeyboardToOutput::programChange(std::int16_t channel, std::int16_t program) {
  output_.selectProgram(channel, 0, program);
}

bool KeyboardToOutput::anySounding() const { return output_.anySounding(); }

}  // namespace instrument
