#pragma once
// A keyboard control on virtual time: manual clock, recorded MIDI, an
// injectable computer keyboard and mouse button. Keyboards made here come up
// the way the window brings them up (stored values loaded).
#include <deque>
#include <string>
#include <vector>

#include "keyboard/MIDi.h"
#include "midi/MidiOut.h"
#include "platform/ManualClock.h"
#include "platform/PropertyBag.h"
#include "support/FakeKeyboardInput.h"
#include "support/FakeMidiSystem.h"

class KeyboardRig {
 public:
  KeyboardRig() { MidiOut::setSystem(&midi); }
  ~KeyboardRig() {
    keyboards_.clear();
    MidiOut::setSystem(nullptr);
  }
  KeyboardRig(const KeyboardRig&) = delete;
  KeyboardRig& operator=(const KeyboardRig&) = delete;

  // A keyboard loaded from `stored` (missing values read as defaults).
  keyboard::MIDi& loaded(const platform::PropertyBag& stored = {}, const char* name = "MIDi1") {
    keyboard::MIDi& k = fresh(name);
    k.readProperties(stored);
    return k;
  }
  // A keyboard as constructed, before any property hook ran.
  keyboard::MIDi& fresh(const char* name = "MIDi1") {
    return keyboards_.emplace_back(name, clock, keys, mouse);
  }

  // Opens the shared output without starting a keyboard.
  void openOutput() { MidiOut::OpenMidiOut(-1); }
  std::vector<std::string> sent() const { return midi.sentBytes(); }
  std::vector<std::string> takeSent() {
    auto out = midi.sentBytes();
    midi.sent.clear();
    return out;
  }

  FakeMidiSystem midi;
  platform::ManualClock clock;
  FakeKeyboard keys;
  FakeMouseButtons mouse;

 private:
  std::deque<keyboard::MIDi> keyboards_;
};

// "90 3C 7F" for a note-on of `note` on channel `channel`.
std::string noteOnBytes(int channel, int note, int velocity);
std::string noteOffBytes(int channel, int note);
