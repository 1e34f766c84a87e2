// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A keyboard control on virtual time: manual clock, recorded MIDI, an
// injectable computer keyboard and mouse button. Keyboards made here come up
// the way the window brings them up (stored values loaded).
#include <deque>
#include <string>
#include <vector>

#include "instrument/KeyboardToOutput.h"
#include "keyboard/KeyRouter.h"
#include "keyboard/PianoKeyboard.h"
#include "midi/MidiOutput.h"
#include "platform/ManualClock.h"
#include "platform/PropertyBag.h"
#include "support/FakeKeyboardInput.h"
#include "support/FakeMidiSystem.h"

class KeyboardRig {
 public:
  // The shared output is open from the start, as its owner in the program opens it.
  KeyboardRig() { output.open(midi::kDefaultOutput); }
  ~KeyboardRig() {
    sounds_.clear();
    keyboards_.clear();
  }
  KeyboardRig(const KeyboardRig&) = delete;
  KeyboardRig& operator=(const KeyboardRig&) = delete;

  // A keyboard loaded from `stored` (missing values read as defaults).
  keyboard::PianoKeyboard& loaded(const platform::PropertyBag& stored = {}, const char* name = "lower") {
    keyboard::PianoKeyboard& k = fresh(name);
    k.loadProperties(stored);
    return k;
  }
  // A keyboard as constructed, before any property hook ran, its notes
  // going to the shared output as the instrument sends them.
  keyboard::PianoKeyboard& fresh(const char* name = "lower") {
    keyboard::PianoKeyboard& k = keyboards_.emplace_back(name, clock, router, mouse);
    sounds_.emplace_back(k, output);
    return k;
  }

  std::vector<std::string> sent() const { return midi.sentBytes(); }
  std::vector<std::string> takeSent() {
    auto out = midi.sentBytes();
    midi.sent.clear();
    return out;
  }

  FakeMidiSystem midi;
  midi::MidiOutput output{midi};
  platform::ManualClock clock;
  FakeKeyboard keys;
  keyboard::KeyRouter router{keys};  // the rig's keyboards share it
  FakeMouseButtons mouse;

 private:
  std::deque<keyboard::PianoKeyboard> keyboards_;
  std::deque<instrument::KeyboardToOutput> sounds_;
};

// "90 3C 7F" for a note-on of `note` on channel `channel`.
std::string noteOnBytes(int channel, int note, int velocity);
std::string noteOffBytes(int channel, int note);
