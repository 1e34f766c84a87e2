// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Song files for tests, built byte by byte here rather than with the song
// module: the header "name","performer" CR LF in code page 936, zeros up to
// byte 108, then 12-byte records from record 10 on.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

using SongRecords = std::vector<std::pair<const char*, const char*>>;

// Both keyboards as after start-up: the upper keyboard on instrument 12, the lower keyboard on 0.
const SongRecords& startUpSettingsBlock();

// The settings block, `performance`, then the end record.
QByteArray songBytes(const QString& name, const QString& performer, const SongRecords& performance);

// Writes `bytes` to `path`; false when it cannot.
bool writeFileBytes(const QString& path, const QByteArray& bytes);
QByteArray fileBytes(const QString& path);
