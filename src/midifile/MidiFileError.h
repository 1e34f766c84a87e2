// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What can be wrong with a file that was to be read as a MIDI file, as facts;
// midiFileProblemSentence puts one into words for the person who opened it.
#include <QString>
#include <cstdint>

namespace midifile {

enum class MidiFileProblem {
  Unreadable,         // the file could not be read (detail: the system's words)
  TooLarge,           // larger than the reader takes (number: the limit in bytes)
  BadCompression,     // gzip-compressed, but the compressed data is damaged
  NotMidiFile,        // it does not begin with a MIDI file's header
  UnsupportedFormat,  // format 2 or another the program cannot play (number: the format)
  BadTimeDivision,    // 0 ticks per quarter note, or an SMPTE rate that does not exist
  TruncatedChunk,     // the file ends inside a chunk (or before the tracks its header counts)
  LengthPastEnd,      // a chunk's length reaches past the end of the file
  BadEvent,           // a track holds bytes that are no event (a data byte without a status, ...)
  ZeroTempo,          // a tempo of 0 microseconds per quarter note
};

struct MidiFileError {
  MidiFileProblem problem = MidiFileProblem::NotMidiFile;
  std::int64_t offset = 0;  // the byte of the (uncompressed) file where it was found
  int track = -1;           // the track chunk (from 0), where one is concerned
  std::int64_t number = 0;
  QString detail;
};

// One sentence, in the installed language, naming the file by `path`.
QString midiFileProblemSentence(const MidiFileError& error, const QString& path);

}  // namespace midifile
