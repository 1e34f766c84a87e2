#pragma once
// The command-line exports of a song: a Standard MIDI File and a WAV sound
// file. Each reads the song, writes the output whole or not at all (a failed
// export leaves no file behind and an existing one as it was), and answers
// with an empty text on success, else one sentence saying what went wrong.
#include <QString>

namespace songexport {

// Empty when the song file can be read, else the sentence why not.
QString songFileProblem(const QString& songPath);

QString exportMidiFile(const QString& songPath, const QString& outPath);
QString renderWavFile(const QString& songPath, const QString& outPath);

}  // namespace songexport
