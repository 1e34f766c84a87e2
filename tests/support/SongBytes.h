// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Song files as bytes, built here by hand rather than with the code under
// test, and small helpers for looking at files and at what was played.
#include <QByteArray>
#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using RecordText = std::pair<const char*, const char*>;  // head, value

// Twelve bytes: 0A 00, then both fields cut or padded to five characters.
QByteArray recordBytes(const char* head, const char* value);

// A header line, zeros up to byte 108, then the records from record 10 on.
QByteArray songFile(const QByteArray& header, const std::vector<RecordText>& records);

// The header "name","performer" CR LF in code page 936, the start-up settings
// block, `performance`, then the end record.
QByteArray songBytes(const QString& name, const QString& performer, const std::vector<RecordText>& performance);

// The header "自由弹奏","佚名" in code page 936 (19 bytes).
QByteArray freePlayHeader();

// Records 10 to 21 as a recording made just after start-up begins: the upper keyboard
// on instrument 12, the lower keyboard on 0, everything else at its default.
std::vector<RecordText> startUpSettingsBlock();

// The 348 bytes of the example recording: keys 24, 28 + 31 (a chord 35
// ticks later), the volume moved to 100, key 36 42 ticks after 31.
QByteArray exampleSong();
std::vector<RecordText> exampleSongRecords();

// A file's bytes, or "<unreadable>".
QByteArray fileContents(const QString& path);
// Writes `bytes` over `path`, flushed; false when it cannot.
bool writeFile(const QString& path, const QByteArray& bytes);

// How many of this process's open file descriptors refer to path.
int openHandlesOn(const QString& path);

// Record n of a file's bytes ((n - 1) * 12, 12 bytes), as "head |value" text.
std::string recordAt(const QByteArray& file, int n);

// The note-ons ("9c nn vv") among messages like "90 3C 7F".
std::vector<std::string> noteOns(const std::vector<std::string>& messages);

}  // namespace testsupport
