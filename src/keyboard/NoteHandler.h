// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a keyboard's playing goes, as note events (the way drumstick's
// PianoKeyboard hands its notes to a PianoHandler): the keyboard says which
// note starts or ends on which channel, which instrument and controllers it
// wants, and its owner turns that into messages on the output the keyboards
// share. The keyboard holds no output; it only asks what its idle release
// ticks need to know.
#include <cstdint>

namespace keyboard {

class NoteHandler {
 public:
  virtual ~NoteHandler() = default;
  virtual void noteOn(std::int16_t channel, std::int16_t note, std::int16_t velocity) = 0;
  virtual void noteOff(std::int16_t channel, std::int16_t note) = 0;
  // The end of a release countdown: a note-off only while the note sounds,
  // whoever started it, so an idle keyboard sends nothing.
  virtual void noteOffIfSounding(std::int16_t channel, std::int16_t note) = 0;
  virtual void controlChange(std::int16_t channel, std::int16_t controller, std::int16_t value) = 0;
  // The keyboard's instrument: bank 0, then the program.
  virtual void programChange(std::int16_t channel, std::int16_t program) = 0;
  // Whether any note sounds where the events go (the release ticks rest
  // while none does).
  virtual bool anySounding() const = 0;
};

}  // namespace keyboard
