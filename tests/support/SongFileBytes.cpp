// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SongFileBytes.h"

#include <QFile>
#include <QStringEncoder>

namespace {

QByteArray recordBytes(const char* head, const char* value) {
  // Without the length the array would stop before the zero byte, and each record would be one
  // byte short.
  QByteArray bytes("\x0A\x00", 2);
  bytes += QByteArray(head).leftJustified(5, ' ', true);
  bytes += QByteArray(value).leftJustified(5, ' ', true);
  return bytes;
}

}  // namespace

const SongRecords& startUpSettingsBlock() {
  // Built once and kept until the program ends, so the returned reference stays valid for callers.
  static const SongRecords block = {
      {"@TonD", "2"}, {"@DiaZ", "0"}, {"@YinL", "127"}, {"@YueQ", "12"}, {"@YinG", "36"}, {"@XiaY", "False"},
      {"@TonD", "1"}, {"@DiaZ", "0"}, {"@YinL", "127"}, {"@YueQ", "0"},  {"@YinG", "36"}, {"@XiaY", "False"},
  };
  return block;
}

QByteArray songBytes(const QString& name, const QString& performer, const SongRecords& performance) {
  QStringEncoder gbk("GBK");
  QByteArray file = gbk.encode(QStringLiteral("\"%1\",\"%2\"\r\n").arg(name, performer));
  // The encoded header must fit in these 108 bytes, or the records no longer start at record 10.
  // With an empty performance the result is 108 + 13 * 12 = 264 bytes: twelve settings and the end
  // record.
  file += QByteArray(108 - file.size(), '\0');
  for (const auto& [head, value] : startUpSettingsBlock()) file += recordBytes(head, value);
  for (const auto& [head, value] : performance) file += recordBytes(head, value);
  file += recordBytes("@END", "0");
  return file;
}

bool writeFileBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // WriteOnly by itself empties an existing file in QFile, so no old bytes remain behind shorter
  // new ones.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
