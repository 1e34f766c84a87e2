// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/MidiFileImport.h"

#include <QFileInfo>
#include <QSaveFile>

#include "export/ExportText.h"
#include "instrument/SongOfMidiFile.h"
#include "midifile/MidiFileReader.h"
#include "midifile/Parts.h"

namespace songexport {

// Reads the MIDI file, picks the parts to show, turns them into song bytes and writes these
// through a QSaveFile. Each refusal returns before the output is opened, with the error filled and
// the summary empty. A negative part index stands for a keyboard without a part; one playable part
// is enough.
ImportOutcome importMidiFile(const QString& midiPath, const QString& songPath) {
  const midifile::MidiFileReading reading = midifile::readMidiFile(midiPath);
  if (!reading.file) return {midifile::midiFileProblemSentence(reading.error, midiPath), {}};
  const std::vector<midifile::Part> parts = midifile::partsOf(*reading.file);
  const instrument::ShownParts shown = instrument::defaultShownParts(parts);
  if (shown.lower < 0 && shown.upper < 0)
    return {SongExport::tr("The MIDI file %1 holds no notes a keyboard can play (no notes at all, or drums only).")
                .arg(midiPath),
            {}};
  const QString midi = QFileInfo(midiPath).canonicalFilePath();
  if (!midi.isEmpty() && midi == QFileInfo(songPath).canonicalFilePath())
    return {SongExport::tr("The output file %1 is the MIDI file itself; choose another name.").arg(songPath), {}};

  const instrument::SongOfMidiFile song =
      instrument::songOfMidiFile(*reading.file, parts, shown, instrument::midiFileTitle(*reading.file, midiPath));
  QSaveFile out(songPath);
  // The steps run in this order and stop at the first that fails, so a short write is never
  // committed over an existing song.
  if (!out.open(QIODevice::WriteOnly) || out.write(song.bytes) != song.bytes.size() || !out.commit())
    return {SongExport::tr("%1 could not be written (%2).").arg(songPath, out.errorString()), {}};
  return {{}, instrument::songOfMidiFileSentence(song)};
}

}  // namespace songexport
