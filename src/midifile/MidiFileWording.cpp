// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>

#include "midifile/MidiFileError.h"

namespace midifile {

// Turns a MidiFileError and the file's path into one translated sentence to show the user. The
// class holds no data: it only gives tr() the context under which the sentences are looked up. The
// function below formats the numbers first, then the problem selects the sentence and which of the
// error's fields go into it.
class MidiFileText {
  Q_DECLARE_TR_FUNCTIONS(MidiFileText)
};

QString midiFileProblemSentence(const MidiFileError& error, const QString& path) {
  // Tracks are counted from 0 in the error and from 1 in the sentence: track 0 reads as "track 1".
  const QString track = QString::number(error.track + 1);
  const QString offset = QString::number(error.offset);
  switch (error.problem) {
    case MidiFileProblem::Unreadable:
      // Both values go in through one arg() call, so a "%2" inside the path itself is not taken
      // for a placeholder.
      return MidiFileText::tr("The MIDI file %1 cannot be read (%2).").arg(path, error.detail);
    case MidiFileProblem::TooLarge:
      // The number is in bytes here, and the whole-number division drops any fraction: 67108864
      // gives 64.
      return MidiFileText::tr("%1 is larger than %2 MB, more than a MIDI file holds; it is not opened.")
          .arg(path, QString::number(error.number / (1024 * 1024)));
    case MidiFileProblem::BadCompression:
      return MidiFileText::tr("%1 is compressed with gzip, but its compressed data is damaged.").arg(path);
    case MidiFileProblem::NotMidiFile:
      return MidiFileText::tr("%1 is not a MIDI file: it does not begin with a MIDI file's header.").arg(path);
    case MidiFileProblem::UnsupportedFormat:
      return MidiFileText::tr("%1 is a MIDI file of format %2, whose tracks are separate pieces; "
                              "only formats 0 and 1 can be played.")
          .arg(path, QString::number(error.number));
    case MidiFileProblem::BadTimeDivision:
      return MidiFileText::tr("The MIDI file %1 gives a time division that does not exist.").arg(path);
    case MidiFileProblem::TruncatedChunk:
      return MidiFileText::tr("The MIDI file %1 is cut short: it ends before track %2 is complete (byte %3).")
          .arg(path, track, offset);
    case MidiFileProblem::LengthPastEnd:
      return MidiFileText::tr("The MIDI file %1 is damaged: a chunk at byte %2 claims more bytes than the file holds.")
          .arg(path, offset);
    case MidiFileProblem::BadEvent:
      return MidiFileText::tr("The MIDI file %1 is damaged: track %2 holds bytes at byte %3 that are no MIDI event.")
          .arg(path, track, offset);
    case MidiFileProblem::ZeroTempo:
      return MidiFileText::tr("The MIDI file %1 is damaged: track %2 sets a tempo of 0 at byte %3.")
          .arg(path, track, offset);
  }
  // Reached only by a problem value that has no case above; the caller then gets an empty
  // sentence.
  return {};
}

}  // namespace midifile
