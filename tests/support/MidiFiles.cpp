// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/MidiFiles.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace testsupport {

// Has a Python script write MIDI files into a folder and reads the text lists that lie beside
// them, for tests to compare with. writeMidiFiles() has to succeed before the two readers find
// anything; they return an empty list for a file that cannot be opened.
QString writeMidiFiles(const QString& folder) {
  // Debian's python3, whose python3-mido an interpreter found first on PATH may lack.
  QProcess python;
  python.start("/usr/bin/python3", {QStringLiteral(TASTIVA_TESTS_DIR "/support/midi_files.py"), folder});
  if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return QString::fromLocal8Bit(python.readAllStandardError()) + python.errorString();
  return {};
}

std::vector<MidoEvent> midoEvents(const QString& eventsPath) {
  std::vector<MidoEvent> events;
  QFile file(eventsPath);
  if (!file.open(QIODevice::ReadOnly)) return events;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QStringList fields = in.readLine().split(' ', Qt::SkipEmptyParts);
    // The line "5000 144 60 100" becomes an event at 5000 microseconds; lines without exactly four
    // fields are skipped.
    if (fields.size() == 4)
      events.push_back({fields[0].toLongLong(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt()});
  }
  return events;
}

QStringList midoTrackNames(const QString& namesPath) {
  QFile file(namesPath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList names = QString::fromUtf8(file.readAll()).split('\n');
  // The final newline leaves one empty piece, which is removed. Empty names before it stay, so
  // positions still match the tracks.
  if (!names.isEmpty() && names.back().isEmpty()) names.removeLast();
  return names;
}

}  // namespace testsupport
