// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI files the tests open, written by mido (support/midi_files.py) into
// a folder of the test's, each beside what mido reads back from it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace testsupport {

// Writes them into `folder`; empty on success, else what went wrong.
QString writeMidiFiles(const QString& folder);

// A NAME.events file: one channel message a line, as mido reads it.
struct MidoEvent {
  std::int64_t microseconds = 0;
  int status = 0;
  int data1 = 0;
  int data2 = 0;
};
std::vector<MidoEvent> midoEvents(const QString& eventsPath);
// A NAME.names file: the track names, one a line.
QStringList midoTrackNames(const QString& namesPath);

}  // namespace testsupport
