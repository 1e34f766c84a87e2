// SPDX-License-Identifier: GPL-3.0-or-later
#include "song/SongHeader.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace song {
namespace {

// Qt's ICU backend knows GBK by name, though encodingForName("GBK") does not.
// GBK's second bytes are 0x40 and above, so quotes, commas and line ends are
// found in the bytes before decoding.
constexpr const char* kHeaderCodePage = "GBK";

QString decodeField(QByteArrayView bytes) {
  QStringDecoder decoder(kHeaderCodePage, QStringConverter::Flag::Stateless);
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder.decode(bytes);
}

QByteArrayView firstLine(QByteArrayView bytes) {
  const auto end = std::find_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; });
  return bytes.first(end - bytes.begin());
}

// One field from pos; pos ends after the comma that closes it, or at npos
// when the line ended without one.
QByteArrayView nextField(QByteArrayView line, qsizetype& pos) {
  QByteArrayView field;
  qsizetype comma;
  if (pos < line.size() && line[pos] == '"') {
    qsizetype close = line.indexOf('"', pos + 1);
    if (close < 0) close = line.size();
    field = line.sliced(pos + 1, close - pos - 1);
    comma = close < line.size() ? line.indexOf(',', close + 1) : -1;
  } else {
    comma = line.indexOf(',', pos);
    field = line.sliced(pos, (comma < 0 ? line.size() : comma) - pos).trimmed();
  }
  pos = comma < 0 ? -1 : comma + 1;
  return field;
}

}  // namespace

QByteArray encodeHeader(const QString& songName, const QString& performer) {
  const QString line = QLatin1Char('"') + songName + QLatin1String("\",\"") + performer + QLatin1String("\"\r\n");
  QStringEncoder encoder(kHeaderCodePage);
  if (!encoder.isValid()) return line.toUtf8();
  return encoder.encode(line);
}

QString firstCharacterOutsideCodePage(const QString& text) {
  for (qsizetype at = 0; at < text.size();) {
    const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    const QString character = text.mid(at, length);
    QStringEncoder encoder(kHeaderCodePage);
    if (!encoder.isValid()) return {};
    const QByteArray bytes = encoder.encode(character);  // encodes only once taken
    if (encoder.hasError()) return character;
    at += length;
  }
  return {};
}

SongHeader decodeHeader(const QByteArray& fileStart) {
  SongHeader header;
  if (fileStart.isEmpty()) return header;
  const QByteArrayView line = firstLine(fileStart);

  // "name","performer" as we write it, whatever quotes the names hold.
  if (line.size() >= 5 && line.front() == '"' && line.back() == '"') {
    const qsizetype split = line.indexOf(QByteArrayView("\",\""), 1);
    if (split >= 1 && split + 3 <= line.size() - 1) {
      header.songName = decodeField(line.sliced(1, split - 1));
      header.performer = decodeField(line.sliced(split + 3, line.size() - 1 - (split + 3)));
      return header;
    }
  }

  qsizetype pos = 0;
  header.songName = decodeField(nextField(line, pos));
  if (pos >= 0) header.performer = decodeField(nextField(line, pos));
  return header;
}

SongHeader readHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // A song's header lies within its first 108 bytes; reading a few kilobytes
  // keeps a large file of another kind from being read whole.
  return decodeHeader(file.read(4096));
}

}  // namespace song
