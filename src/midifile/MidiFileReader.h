// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads Standard MIDI Files of format 0 and 1, with pulses-per-quarter or
// SMPTE time division, running status, the tempo map of all tracks; a file
// compressed with gzip (.mid.gz) is read as the file it holds. A file it
// cannot read comes back as a MidiFileError, never half read.
#include <QByteArray>
#include <QString>
#include <optional>

#include "midifile/MidiFile.h"
#include "midifile/MidiFileError.h"

namespace midifile {

// The largest file, compressed or not, that is read: beyond it a file is
// taken for something that is no music (or a gzip bomb), and memory stays bounded.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

struct MidiFileReading {
  std::optional<MidiFile> file;
  MidiFileError error;  // when there is no file
};

// The bytes of a file: a MIDI file, or one compressed with gzip.
MidiFileReading parseMidiFile(const QByteArray& bytes);
MidiFileReading readMidiFile(const QString& path);

}  // namespace midifile
