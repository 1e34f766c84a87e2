// SPDX-License-Identifier: GPL-3.0-or-later
// The song header: "name","performer" CR LF in code page 936, and reading it back.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "song/SongHeader.h"

namespace {

using namespace song;

TEST(SongHeader, IsWrittenInCodePage936) {
  // The bytes are spelled out so that the test does not depend on a conversion of its own. Four
  // and two characters at two bytes each, with quotes, comma and CR LF, make 1 + 8 + 3 + 4 + 1 + 2
  // = 19.
  const QByteArray expected("\x22\xD7\xD4\xD3\xC9\xB5\xAF\xD7\xE0\x22\x2C\x22\xD8\xFD\xC3\xFB\x22\x0D\x0A", 19);
  EXPECT_EQ(encodeHeader(QStringLiteral("自由弹奏"), QStringLiteral("佚名")), expected);
  EXPECT_EQ(encodeHeader(QString(), QString()), QByteArray("\"\",\"\"\r\n"));
  // Written as it is: no doubling, no escape.
  EXPECT_EQ(encodeHeader(QStringLiteral("a\"b"), QStringLiteral("c,d")), QByteArray("\"a\"b\",\"c,d\"\r\n"));
}

TEST(SongHeader, TwentyChineseCharactersTakeFortyBytes) {
  const QString name = QString(20, QChar(u'弹'));
  const QString performer = QString(20, QChar(u'佚'));
  const QByteArray header = encodeHeader(name, performer);
  EXPECT_EQ(header.size(), 1 + 40 + 3 + 40 + 1 + 2);
  // The sum is 87, so two names of this length leave the header clear of offset 108, where record
  // 10 begins.
  EXPECT_LT(header.size(), 108);
  const SongHeader back = decodeHeader(header);
  EXPECT_EQ(back.songName, name);
  EXPECT_EQ(back.performer, performer);
}

TEST(SongHeader, NamesReadBackAsWritten) {
  // Commas, blanks and quotes inside a name survive because the fields are split at the first
  // quote, comma, quote and not at a single quote or comma. For the performer b","c this still
  // works, since the real separator comes first.
  const QString names[][2] = {
      {QStringLiteral("自由弹奏"), QStringLiteral("佚名")},
      {QStringLiteral("  blanks kept  "), QStringLiteral("x")},
      {QStringLiteral("a,b"), QStringLiteral("c,d")},
      {QStringLiteral("他说\"好\""), QStringLiteral("佚名")},
      {QStringLiteral("\""), QStringLiteral("\"")},
      {QStringLiteral("a"), QStringLiteral("b\",\"c")},
      {QString(), QString()},
  };
  for (const auto& [name, performer] : names) {
    // The zeros stand for the gap that follows the header in a song file and must not end up in
    // the performer.
    const SongHeader back = decodeHeader(encodeHeader(name, performer) + QByteArray(20, '\0'));
    EXPECT_EQ(back.songName, name) << name.toStdString();
    EXPECT_EQ(back.performer, performer) << name.toStdString();
  }
}

TEST(SongHeader, ANameHoldingQuoteCommaQuoteIsAmbiguous) {
  // The bytes are those of name "a" and performer "b\",\"c" as well.
  const SongHeader back = decodeHeader(encodeHeader(QStringLiteral("a\",\"b"), QStringLiteral("c")));
  // The line reads "a","b","c" and is split at the first separator, so the rest of the name moves
  // to the performer.
  EXPECT_EQ(back.songName, QStringLiteral("a"));
  EXPECT_EQ(back.performer, QStringLiteral("b\",\"c"));
}

TEST(SongHeader, FieldsOfOtherFirstLines) {
  // nullopt means that the line has no such field, an empty QString that the field is there but
  // empty. Thus "a" alone has no performer, while "a" with a comma after it has an empty one.
  // Unquoted fields lose the blanks around them, and a third field is ignored.
  struct Case {
    QByteArray line;
    std::optional<QString> songName;
    std::optional<QString> performer;
  } const cases[] = {
      {"", std::nullopt, std::nullopt},
      {"\r\n\"a\",\"b\"\r\n", QString(), std::nullopt},
      {"plain", QStringLiteral("plain"), std::nullopt},
      {"  one , two  \r\n", QStringLiteral("one"), QStringLiteral("two")},
      {"one,two,three", QStringLiteral("one"), QStringLiteral("two")},
      {"\"a,b\",c", QStringLiteral("a,b"), QStringLiteral("c")},
      {"\"a\" junk ,\"b\"", QStringLiteral("a"), QStringLiteral("b")},
      {"\"a\"", QStringLiteral("a"), std::nullopt},
      {"\"a\",", QStringLiteral("a"), QString()},
      {"\"open to the end", QStringLiteral("open to the end"), std::nullopt},
      {"\"a\",\"b\"\rnext", QStringLiteral("a"), QStringLiteral("b")},
      {"\"a\",\"b\"\nnext", QStringLiteral("a"), QStringLiteral("b")},
      {"\"a\",\"b", QStringLiteral("a"), QStringLiteral("b")},
      {QByteArray("\"\xD7\xD4\",\"\xD8\xFD\"\r\n\0\0\0", 14), QStringLiteral("自"), QStringLiteral("佚")},
  };
  for (const auto& c : cases) {
    const SongHeader back = decodeHeader(c.line);
    EXPECT_EQ(back.songName, c.songName) << c.line.toStdString();
    EXPECT_EQ(back.performer, c.performer) << c.line.toStdString();
  }
}

TEST(SongHeader, ACutOffCharacterDoesNotSwallowTheQuoteAfterIt) {
  // 0xD7 begins a two-byte character; here it stands alone before the quote.
  for (const QByteArray& line : {QByteArray("\"\xD7\",\"b\""), QByteArray("\"\xD7\",b")}) {
    // In code page 936 the second byte of a pair is 0x40 or higher, so the quote, 0x22, cannot
    // belong to 0xD7. Were it taken as part of the character, the field would run on into the
    // performer. The second line has an unquoted performer and so lacks the quote, comma, quote
    // separator.
    const SongHeader back = decodeHeader(line);
    // Must hold before the next check, which dereferences the optional.
    ASSERT_TRUE(back.songName);
    EXPECT_FALSE(back.songName->contains(u'"'));
    EXPECT_EQ(back.performer, QStringLiteral("b"));
  }
}

TEST(SongHeader, ReadFromAFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("song.kzl");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(encodeHeader(QStringLiteral("自由弹奏"), QStringLiteral("佚名")));
  // Header and zeros resemble the start of a real song file, so readHeader has to stop at the line
  // end.
  file.write(QByteArray(200, '\0'));
  file.close();

  const SongHeader header = readHeader(path);
  EXPECT_EQ(header.songName, QStringLiteral("自由弹奏"));
  EXPECT_EQ(header.performer, QStringLiteral("佚名"));

  // A file that cannot be read gives two missing fields, not two empty names, and the same goes
  // for a folder.
  const SongHeader missing = readHeader(folder.filePath("none"));
  EXPECT_FALSE(missing.songName);
  EXPECT_FALSE(missing.performer);
  EXPECT_FALSE(readHeader(folder.path()).songName);  // a folder
}

}  // namespace
