// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's import of a MIDI file as a song: the two parts the
// keyboards would show by default, written as the song file OUT, whole or
// not at all (a failed import leaves no file behind and an existing one as it was).
#include <QString>

namespace songexport {

struct ImportOutcome {
  QString error;    // one sentence when nothing was written
  QString summary;  // on success: what the song holds and what was left out
};

ImportOutcome importMidiFile(const QString& midiPath, const QString& songPath);

}  // namespace songexport
