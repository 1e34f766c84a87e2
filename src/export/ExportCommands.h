// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line exports of a song: a Standard MIDI File and a sound file
// (WAV, FLAC or Ogg Vorbis). Each reads the song, writes the output whole or not at all (a failed
// export leaves no file behind and an existing one as it was), and answers
// with an empty text on success, else one sentence saying what went wrong.
#include <QString>

#include "export/SoundRender.h"

namespace songexport {

// Empty when the song file can be read, else the sentence why not.
QString songFileProblem(const QString& songPath);

QString exportMidiFile(const QString& songPath, const QString& outPath);

// How a command-line render sounds and what it writes.
struct RenderChoice {
  SoundFormat format = SoundFormat::Wav;
  bool normalize = true;
  double gainDecibels = 0.0;
};
// The soundfonts are the program's own synthesizer's (midi::programSoundfonts).
RenderOutcome renderSoundFile(const QString& songPath, const QString& outPath, const RenderChoice& choice);

// The render's peak and loudness, one sentence for the person who asked for it.
QString levelsSentence(const RenderLevels& levels);

}  // namespace songexport
