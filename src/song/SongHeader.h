// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first line of a song file: "name","performer" and CR LF, in code page
// 936 (GBK). A double quote inside a name is written as it is.
#include <QByteArray>
#include <QString>
#include <optional>

namespace song {

QByteArray encodeHeader(const QString& songName, const QString& performer);

// The first character of `text` that code page 936 cannot hold (an emoji,
// a rare ideograph, ñ...), which encodeHeader would write as "?"; empty when
// it holds every one.
QString firstCharacterOutsideCodePage(const QString& text);

// The first two fields of the first line (up to CR, LF or the end). A field
// that begins with a double quote is the text up to the next double quote,
// commas included, and whatever follows it up to the comma is dropped; any
// other field is the text up to the comma with blanks trimmed at both ends.
// A field is missing when the line has no text for it: an empty file has
// neither, a line without a comma has no second.
//
// A line of exactly the form "…","…" (the quotes we write) is split at its
// first "," instead, so a name with double quotes of its own reads back
// whole. Only a song name that itself contains "," still reads back cut
// there, the rest going to the performer: such a line is ambiguous.
struct SongHeader {
  std::optional<QString> songName;
  std::optional<QString> performer;
};
SongHeader decodeHeader(const QByteArray& fileStart);

// Reads the header of the file at path; both fields missing when the file
// cannot be read.
SongHeader readHeader(const QString& path);

}  // namespace song
