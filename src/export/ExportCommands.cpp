// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ExportCommands.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <functional>

#include "export/ExportText.h"
#include "export/SongPerformance.h"
#include "export/StandardMidiFile.h"
#include "midi/FluidSynthGlue.h"

namespace songexport {
namespace {

// Runs both exports through one sequence: check the paths, perform the song, open the output, let
// the caller's function fill it, commit. At each step a sentence means failure and ends the
// export, and an empty text means go on. The MIDI export writes bytes made in memory, while the
// render hands the open file to renderPerformance. The paths are compared in canonical form, so a
// link to the song or another spelling of its path is caught; an output that does not exist yet
// has an empty canonical path and passes.
QString outputProblem(const QString& songPath, const QString& outPath) {
  const QString song = QFileInfo(songPath).canonicalFilePath();
  if (!song.isEmpty() && song == QFileInfo(outPath).canonicalFilePath())
    return SongExport::tr("The output file %1 is the song file itself; choose another name.").arg(outPath);
  return {};
}

// Performs the song and hands it to `write`, which writes into a file that
// replaces `outPath` only once it is complete.
QString exportSong(const QString& songPath, const QString& outPath,
                   const std::function<QString(const Performance&, QSaveFile&)>& write) {
  // Both checks come before the performance, so a wrong path is reported without playing the song
  // through.
  if (QString problem = songFileProblem(songPath); !problem.isEmpty()) return problem;
  if (QString problem = outputProblem(songPath, outPath); !problem.isEmpty()) return problem;
  const PerformanceOutcome outcome = performSong(songPath);
  if (!outcome.performance) return outcome.error;

  QSaveFile out(outPath);
  if (!out.open(QIODevice::WriteOnly))
    return SongExport::tr("%1 could not be written (%2).").arg(outPath, out.errorString());
  if (QString problem = write(*outcome.performance, out); !problem.isEmpty()) {
    // Discards what was written so far; a file already at outPath stays as it was.
    out.cancelWriting();
    return problem;
  }
  // Only here does the new file take its final name, and a write error that surfaced late is
  // reported here too.
  if (!out.commit()) return SongExport::tr("%1 could not be written (%2).").arg(outPath, out.errorString());
  return {};
}

}  // namespace

QString songFileProblem(const QString& songPath) {
  const QFileInfo info(songPath);
  if (!info.exists()) return SongExport::tr("The song file %1 does not exist.").arg(songPath);
  if (info.isDir()) return SongExport::tr("%1 is a folder, not a song file.").arg(songPath);
  // Opening the file is the test itself, and it also supplies the system's reason for the
  // sentence. The file closes again on return.
  QFile file(songPath);
  if (!file.open(QIODevice::ReadOnly))
    return SongExport::tr("The song file %1 cannot be read (%2).").arg(songPath, file.errorString());
  return {};
}

QString exportMidiFile(const QString& songPath, const QString& outPath) {
  return exportSong(songPath, outPath, [&](const Performance& performance, QSaveFile& out) {
    const QByteArray bytes = standardMidiFile(performance);
    if (out.write(bytes) != bytes.size())
      return SongExport::tr("%1 could not be written (%2).").arg(outPath, out.errorString());
    return QString();
  });
}

RenderOutcome renderSoundFile(const QString& songPath, const QString& outPath, const RenderChoice& choice) {
  RenderOutcome outcome;
  // The lambda replaces the whole outcome, and the error is assigned after it has run. A commit
  // that fails after a good render is therefore still reported.
  outcome.error = exportSong(songPath, outPath, [&](const Performance& performance, QSaveFile& out) {
    RenderOptions options;
    options.soundfonts = midi::programSoundfonts();
    options.format = choice.format;
    options.normalize = choice.normalize;
    options.gainDecibels = choice.gainDecibels;
    outcome = renderPerformance(performance, options, out);
    return outcome.error;
  });
  return outcome;
}

QString levelsSentence(const RenderLevels& levels) {
  // ASCII digits and minus sign in every language: scripts read the figures.
  auto figure = [](double value) { return QString::number(value, 'f', 1); };
  if (!std::isfinite(levels.peakDbfs)) return SongExport::tr("The render is silent.");
  // A very short sound can have a peak and yet no loudness figure, so the two cases are worded
  // apart.
  QString sentence = levels.loudnessLufs
                         ? SongExport::tr("Peak %1 dBFS, loudness %2 LUFS.")
                               .arg(figure(levels.peakDbfs), figure(*levels.loudnessLufs))
                         : SongExport::tr("Peak %1 dBFS, loudness below -70 LUFS.").arg(figure(levels.peakDbfs));
  if (levels.clipped)
    sentence += ' ' + SongExport::tr("The gain drove some samples past full scale; they were clipped.");
  return sentence;
}

}  // namespace songexport
