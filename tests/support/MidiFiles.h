// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI files the tests open, written by mido (support/midi_files.py) into
// a folder of the test's, each beside what mido reads back from it.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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

// A suite of tests that open those files: written once, for the whole suite.
class MidiFilesSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir;
    ASSERT_EQ(writeMidiFiles(folder_->path()), "");
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static QString path(const QString& name) { return folder_->filePath(name); }
  static inline QTemporaryDir* folder_ = nullptr;
};

}  // namespace testsupport
