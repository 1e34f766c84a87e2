// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SongBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace testsupport {

QByteArray recordBytes(const char* head, const char* value) {
  // The length is given because the second byte is zero and would end a C string.
  QByteArray bytes("\x0A\x00", 2);
  // The last argument cuts longer text, so a record is 12 bytes whatever comes in: "0" gets four
  // spaces, "False" fits exactly.
  bytes += QByteArray(head).leftJustified(5, ' ', true);
  bytes += QByteArray(value).leftJustified(5, ' ', true);
  return bytes;
}

QByteArray songFile(const QByteArray& header, const std::vector<RecordText>& records) {
  QByteArray file = header;
  // 108 is nine slots of 12 bytes, which makes the first record number 10. A longer header is not
  // cut and would push the records off that grid.
  if (file.size() < 108) file += QByteArray(108 - file.size(), '\0');
  for (const auto& [head, value] : records) file += recordBytes(head, value);
  return file;
}

QByteArray songBytes(const QString& name, const QString& performer, const std::vector<RecordText>& performance) {
  QStringEncoder gbk("GBK");
  std::vector<RecordText> records = startUpSettingsBlock();
  records.insert(records.end(), performance.begin(), performance.end());
  records.emplace_back("@END", "0");
  return songFile(gbk.encode(QStringLiteral("\"%1\",\"%2\"\r\n").arg(name, performer)), records);
}

QByteArray freePlayHeader() {
  return QByteArray("\x22\xD7\xD4\xD3\xC9\xB5\xAF\xD7\xE0\x22\x2C\x22\xD8\xFD\xC3\xFB\x22\x0D\x0A", 19);
}

std::vector<RecordText> startUpSettingsBlock() {
  return {{"@TonD", "2"}, {"@DiaZ", "0"}, {"@YinL", "127"}, {"@YueQ", "12"}, {"@YinG", "36"}, {"@XiaY", "False"},
          {"@TonD", "1"}, {"@DiaZ", "0"}, {"@YinL", "127"}, {"@YueQ", "0"},  {"@YinG", "36"}, {"@XiaY", "False"}};
}

// The twelve settings and these eight records make 20, so the file has 108 + 20 * 12 = 348 bytes.
// A key's value is the wait before what follows: 35 after key 24, 0 between 28 and 31 (hence the
// chord), 42 after 31.
std::vector<RecordText> exampleSongRecords() {
  auto records = startUpSettingsBlock();
  records.insert(records.end(), {{"@TonD", "1"}, {"@YueQ", "0"}, {"24", "35"}, {"28", "0"}, {"31", "42"},
                                 {"@YinL", "100"}, {"36", "10"}, {"@END", "0"}});
  return records;
}

QByteArray exampleSong() { return songFile(freePlayHeader(), exampleSongRecords()); }

QByteArray fileContents(const QString& path) {
  QFile file(path);
  // The marker keeps a file that cannot be opened apart from an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // QFile buffers what it writes, so a full disk may show only at the flush.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

int openHandlesOn(const QString& path) {
  // The links in /proc/self/fd name resolved paths, so path is resolved too before comparing. A
  // file that does not exist resolves to an empty string and counts as 0.
  const QString target = QFileInfo(path).canonicalFilePath();
  if (target.isEmpty()) return 0;
  int count = 0;
  const QDir fds("/proc/self/fd");
  for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
    if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) ++count;
  return count;
}

std::string recordAt(const QByteArray& file, int n) {
  // Counted from 1: record 10 starts at byte 108. The fields begin at offset 2, behind the 0A 00.
  const QByteArray bytes = file.mid((n - 1) * 12, 12);
  if (bytes.size() < 12) return "<none>";
  return (bytes.mid(2, 5) + "|" + bytes.mid(7, 5)).toStdString();
}

std::vector<std::string> noteOns(const std::vector<std::string>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages)
    if (!m.empty() && m[0] == '9') out.push_back(m);
  return out;
}

}  // namespace testsupport
