// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the instrument keeps of a MIDI keyboard playing it: how its notes
// play (the player's choices) and, for each way in, what it holds (each note
// as it was struck, each pedal where it went down, the channels it used),
// so that a note-off, a pedal-up or the source's going ends exactly that.
#include <bitset>
#include <cstdint>
#include <map>

#include "keyboard/PianoKeyboard.h"
#include "platform/Settings.h"

namespace instrument {

struct InputOptions {
  platform::InputVelocity velocity = platform::InputVelocity::Played;
  platform::InputNoteLength noteLength = platform::InputNoteLength::Held;
  platform::SplitControllers splitControllers = platform::SplitControllers::Both;
};

struct SourceHolds {
  struct Note {
    keyboard::PianoKeyboard* keyboard = nullptr;
    keyboard::PianoKeyboard::SoundedNote sounded;
    bool held = false;  // until its note-off; else its release countdown ends it
  };
  // By the input's channel × 128 + note number.
  std::map<int, Note> notes;
  // Let go but maybe still in their release countdown, by output channel × 128 + note number.
  std::bitset<16 * 128> ringing;
  // By the input's channel × 128 + pedal controller: the output channels it went down on.
  std::map<int, std::bitset<16>> pedalsDown;
  std::bitset<16> channelsUsed;  // output channels that anything from it went to
};

}  // namespace instrument
