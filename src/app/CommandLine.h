// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the command line asks of the program:
//   tastiva                              play the instrument
//   tastiva SONG                         ... with SONG opened and playing
//   tastiva --export-midi SONG OUT.mid   write SONG as a Standard MIDI File
//   tastiva --render-wav SONG OUT.wav    render SONG to a WAV sound file
//   tastiva --render SONG OUT            ... to WAV, FLAC or Ogg Vorbis by OUT's extension
//   tastiva --import-midi IN.mid OUT.kzl write the MIDI file's two hands as a song
//     with --gain DB and --no-normalize for the render's level
//   tastiva --help
//   tastiva --version
// Parsed before any window system is touched, so help and mistakes work
// without a display. Its texts are of the context "CommandLine", in the
// language installed when it is parsed.
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "export/ExportCommands.h"

struct CommandLine {
  Q_DECLARE_TR_FUNCTIONS(CommandLine)

 public:
  enum class Mode { Play, ExportMidi, Render, ImportMidi, Help, Version, Mistake };
  Mode mode = Mode::Play;
  bool songGiven = false;
  QString song;    // when given: the song to open (Play), to export (ExportMidi, Render); the MIDI file (ImportMidi)
  QString output;  // ExportMidi, Render, ImportMidi
  songexport::RenderChoice render;  // Render
  QString text;    // Help: the help text; Version: the program's name and version; Mistake: one sentence
};

// `arguments` as the program got them, the program's name first.
CommandLine parseCommandLine(const QStringList& arguments);
