// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A MIDI file's two shown parts as a song: what the song format can hold of
// them. Each part's notes on the 65 keys of its keyboard (from the octave
// chosen for it), at their moments on the song's 10 ms ticks from the first
// note on, its program and its mean velocity; the rest is left out and
// counted, so the person saving can be told.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "midifile/MidiFile.h"
#include "midifile/Parts.h"

namespace instrument {

// Which part each keyboard shows (indices into the parts, -1 for none) and
// the base note of its 65 keys.
struct ShownParts {
  int lower = -1;
  int upper = -1;
  std::int16_t lowerBaseNote = 36;
  std::int16_t upperBaseNote = 36;
};
// The default: the parts midifile::defaultKeyboardParts chooses, each at its octave.
ShownParts defaultShownParts(const std::vector<midifile::Part>& parts);

struct SongOfMidiFile {
  QByteArray bytes;  // a whole song file: header, records, end record
  int notesKept = 0;
  int notesOffTheKeys = 0;   // of the shown parts, outside their keyboard's keys
  int otherParts = 0;        // parts shown on neither keyboard
  int otherPartsNotes = 0;
};

// `title` becomes the song's name (cut to what the header holds).
SongOfMidiFile songOfMidiFile(const midifile::MidiFile& file, const std::vector<midifile::Part>& parts,
                              const ShownParts& shown, const QString& title);

// The title a MIDI file shows: its first track's name, else the file's name
// without its extensions (.mid, .midi, .gz).
QString midiFileTitle(const midifile::MidiFile& file, const QString& path);

// One or two sentences for the person who saved: what the song holds, what was left out.
QString songOfMidiFileSentence(const SongOfMidiFile& song);

}  // namespace instrument
