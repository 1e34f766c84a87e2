// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts of a MIDI file, what a keyboard can show: a track, or each
// channel of a track that holds notes on several. And which two parts the
// two keyboards show unless the player chooses: the hands by their names,
// else the two melodic parts with the most notes.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "midifile/MidiFile.h"

namespace midifile {

struct Part {
  int track = 0;
  int channel = 0;              // 0..15; 9 is General MIDI's drums (channel 10)
  bool sharesTrack = false;     // its track holds notes on other channels too
  QString name;                 // its track's name; may be empty
  int noteCount = 0;
  int lowest = 127;
  int highest = 0;
  double averagePitch = 0.0;
  int program = 0;              // the first program change on its channel, 0 without one
  std::array<int, 128> notesOfPitch{};

  bool drums() const { return channel == 9; }
  bool holds(const ChannelEvent& event) const { return event.track == track && event.channel() == channel; }
};

// In track order, then channel order; a track or channel without a note is no part.
std::vector<Part> partsOf(const MidiFile& file);

enum class Hand { None, Left, Right };
// "left", "LH", "Piano L", "LeftHand", "左手" ... (and the same for the right),
// whatever the letters' case. A name that names both is neither's.
Hand handNamed(const QString& name);

// Indices into the parts; -1 where a keyboard shows none.
struct KeyboardParts {
  int lower = -1;
  int upper = -1;
};
// Melodic parts only: a part named for a hand goes to that hand's keyboard
// (the left hand's to the lower one); a keyboard left without one gets the
// melodic part with the most notes of those left, and when neither hand is
// named the lower of the two by average pitch goes to the lower keyboard. A
// file with a single melodic part shows it on the keyboard its average
// pitch is nearer: the upper from middle C up.
KeyboardParts defaultKeyboardParts(const std::vector<Part>& parts);

// The keyboards' 65 keys start on a base note of 0 to 63; an octave is 12 of
// them. The octave base (0, 12, ... 60) under which most of the part's notes
// fall on the keys, among equals the one whose keys' middle is nearest the
// part's average pitch.
std::int16_t baseNoteFor(const Part& part);
inline constexpr int kKeysPerKeyboard = 65;

}  // namespace midifile
