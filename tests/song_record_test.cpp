// SPDX-License-Identifier: GPL-3.0-or-later
// Song records: the 12 bytes written for each kind, and how records read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "song/SongRecord.h"

namespace {

using namespace song;

std::string hex(const RecordBytes& bytes) {
  std::string text;
  // The bytes are taken as unsigned char, because a negative char would be widened to an int and
  // printed with leading FFs.
  for (unsigned char b : bytes) {
    // Room for a blank, two digits and the closing zero.
    char part[4];
    std::snprintf(part, sizeof part, text.empty() ? "%02X" : " %02X", b);
    text += part;
  }
  return text;
}

// A record with the given ten characters after the length bytes 0A 00.
RecordBytes withFields(std::string_view ten, char length0 = 0x0A, char length1 = 0x00) {
  RecordBytes bytes{};
  bytes[0] = length0;
  bytes[1] = length1;
  // Copies exactly ten characters, so the text given must have at least that many. Going around
  // encodeRecord lets a test place bytes the encoder would pad or cut, such as zero bytes.
  std::copy(ten.begin(), ten.begin() + 10, bytes.begin() + 2);
  return bytes;
}

TEST(SongRecordBytes, EachKindIsWrittenAsTheseTwelveBytes) {
  // The bytes 0A 00 are the length 10, low byte first. Then come a head of five characters and a
  // value of five, both padded with blanks on the right. Longer text loses its end: "@ABCDEF"
  // becomes "@ABCD".
  struct Case {
    const char* name;
    RecordBytes record;
    const char* bytes;
  } const cases[] = {
      {"@TonD 2", keyboardSwitchRecord(song::KeyboardId::Upper), "0A 00 40 54 6F 6E 44 32 20 20 20 20"},
      {"24 150", noteRecord(24, 150), "0A 00 32 34 20 20 20 31 35 30 20 20"},
      {"@XiaY False", autoMuteRecord(false), "0A 00 40 58 69 61 59 46 61 6C 73 65"},
      {"@XiaY True", autoMuteRecord(true), "0A 00 40 58 69 61 59 54 72 75 65 20"},
      {"@END 0", endRecord(), "0A 00 40 45 4E 44 20 30 20 20 20 20"},
      {"@DiaZ 11", transposeRecord(11), "0A 00 40 44 69 61 5A 31 31 20 20 20"},
      {"@YinL 127", velocityRecord(127), "0A 00 40 59 69 6E 4C 31 32 37 20 20"},
      {"@YueQ 0", instrumentRecord(0), "0A 00 40 59 75 65 51 30 20 20 20 20"},
      {"@YinG 63", baseNoteRecord(63), "0A 00 40 59 69 6E 47 36 33 20 20 20"},
      {"0 300", noteRecord(0, 300), "0A 00 30 20 20 20 20 33 30 30 20 20"},
      {"negative", noteRecord(-3, 0), "0A 00 2D 33 20 20 20 30 20 20 20 20"},
      {"cut to five", encodeRecord("@ABCDEF", "1234567"), "0A 00 40 41 42 43 44 31 32 33 34 35"},
      {"empty fields", encodeRecord("", ""), "0A 00 20 20 20 20 20 20 20 20 20 20"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(c.record), c.bytes) << c.name;
}

TEST(SongRecordBytes, ValuesAreShortestDecimalText) {
  // The text is bare, with no blank in the place of a plus sign and no padding to the width of a
  // field.
  EXPECT_EQ(decimalText(0), "0");
  EXPECT_EQ(decimalText(127), "127");
  EXPECT_EQ(decimalText(-32768), "-32768");
  EXPECT_EQ(booleanText(true), "True");
  EXPECT_EQ(booleanText(false), "False");
}

TEST(SongRecordReading, WrittenRecordsReadBackWithTheirFields) {
  // head and value are the raw five characters with their blanks. keyIndex is read from the head
  // of a note only and stays 0 for commands, whereas number is read from the value of either.
  // "True" and "False" are no numbers, so both give 0 and valueIsTrue alone tells them apart.
  struct Case {
    const char* name;
    RecordBytes record;
    RecordKind kind;
    const char* head;
    const char* value;
    std::int16_t keyIndex;
    std::int16_t number;
    bool valueIsTrue;
  } const cases[] = {
      {"end", endRecord(), RecordKind::End, "@END ", "0    ", 0, 0, false},
      {"note", noteRecord(24, 35), RecordKind::Note, "24   ", "35   ", 24, 35, false},
      {"chord note", noteRecord(28, 0), RecordKind::Note, "28   ", "0    ", 28, 0, false},
      {"switch", keyboardSwitchRecord(song::KeyboardId::Lower), RecordKind::KeyboardSwitch, "@TonD", "1    ", 0, 1, false},
      {"tone", transposeRecord(5), RecordKind::Transpose, "@DiaZ", "5    ", 0, 5, false},
      {"intensity", velocityRecord(100), RecordKind::Velocity, "@YinL", "100  ", 0, 100, false},
      {"instrument", instrumentRecord(12), RecordKind::Instrument, "@YueQ", "12   ", 0, 12, false},
      {"pitch", baseNoteRecord(36), RecordKind::BaseNote, "@YinG", "36   ", 0, 36, false},
      {"auto-mute off", autoMuteRecord(false), RecordKind::AutoMute, "@XiaY", "False", 0, 0, false},
      {"auto-mute on", autoMuteRecord(true), RecordKind::AutoMute, "@XiaY", "True ", 0, 0, true},
  };
  for (const auto& c : cases) {
    const auto record = decodeRecord(c.record);
    // An empty optional would make the dereferences below undefined, so this check has to end the
    // test.
    ASSERT_TRUE(record) << c.name;
    EXPECT_EQ(record->kind, c.kind) << c.name;
    EXPECT_EQ(record->head, c.head) << c.name;
    EXPECT_EQ(record->value, c.value) << c.name;
    EXPECT_EQ(record->keyIndex, c.keyIndex) << c.name;
    EXPECT_EQ(record->number, c.number) << c.name;
    EXPECT_EQ(record->valueIsTrue, c.valueIsTrue) << c.name;
  }
}

TEST(SongRecordReading, TagsMatchExactlyOverAllFiveCharacters) {
  // An "@" in first place makes a record a command, and then all five characters must match a
  // known tag, upper and lower case included. In "@END00" the fifth character is a 0 where the tag
  // has a blank, so it does not end the song.
  struct Case {
    std::string_view fields;
    RecordKind kind;
  } const cases[] = {
      {"@END 0    ", RecordKind::End},
      {"@END00    ", RecordKind::UnknownCommand},  // no trailing blank
      {"@end 0    ", RecordKind::UnknownCommand},
      {"@TOND1    ", RecordKind::UnknownCommand},
      {"@Ton 1    ", RecordKind::UnknownCommand},
      {"@    0    ", RecordKind::UnknownCommand},
      {" @END0    ", RecordKind::Note},  // "@" not first: a note, key 0
      {"abcde0    ", RecordKind::Note},
  };
  for (const auto& c : cases) {
    const auto record = decodeRecord(withFields(c.fields));
    ASSERT_TRUE(record) << c.fields;
    EXPECT_EQ(record->kind, c.kind) << c.fields;
    // An unknown command still counts as a command, so it is not mistaken for a note.
    EXPECT_EQ(record->isCommand(), c.kind != RecordKind::Note) << c.fields;
  }
}

TEST(SongRecordReading, NumbersAreReadAsLeadingNumbersOfTheFields) {
  // The first five characters give the key and the last five the number. Blanks are skipped even
  // between digits: " 2 4 " reads as 24 and "1 5 0" as 150. Exponents count too, so "1e2" is 100.
  struct Case {
    std::string_view fields;
    std::int16_t keyIndex;
    std::int16_t number;
  } const cases[] = {
      {" 2 4 1 5 0", 24, 150},     // blanks anywhere
      {"&H1F &O17 ", 31, 15},      // hexadecimal and octal
      {"12.5 13.5 ", 12, 14},      // ties to even
      {"-3   x    ", -3, 0},       // a field not starting with a number reads 0
      {"70   1e2  ", 70, 100},  // out of the keyboard's range is still read
      {std::string_view("\0\0\0\0\0\0\0\0\0\0", 10), 0, 0},  // zero bytes: a note of key 0
  };
  for (const auto& c : cases) {
    const auto record = decodeRecord(withFields(c.fields));
    ASSERT_TRUE(record) << c.fields;
    EXPECT_EQ(record->kind, RecordKind::Note) << c.fields;
    EXPECT_EQ(record->keyIndex, c.keyIndex) << c.fields;
    EXPECT_EQ(record->number, c.number) << c.fields;
  }
}

TEST(SongRecordReading, TheLengthBytesAreNotLookedAt) {
  // Both length bytes are FF instead of 0A 00, and the record must read as usual, because the
  // fields have fixed places.
  const auto record = decodeRecord(withFields("@YinL100  ", '\xFF', '\xFF'));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->kind, RecordKind::Velocity);
  EXPECT_EQ(record->number, 100);
}

TEST(SongRecordReading, OnlyTheExactTextTrueWithItsBlankIsTrue) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the length of the literal, so the zero byte in the first case stays part
  // of the text. The others differ from "True " in case, in the place of the blank, or by holding
  // a number.
  for (const auto fields : {"@XiaYTrue\0"sv, "@XiaYtrue "sv, "@XiaYTRUE "sv, "@XiaY True"sv,
                            "@XiaY1    "sv, "@XiaY-1   "sv}) {
    const auto record = decodeRecord(withFields(fields));
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->valueIsTrue) << fields;
  }
  EXPECT_TRUE(decodeRecord(withFields("@XiaYTrue "))->valueIsTrue);
}

TEST(SongRecordReading, ANumberOutsideSixteenBitsFailsTheRead) {
  // The limits are -32768 and 32767. The value is checked even where it has no use, as in an end
  // record or an unknown command, and the head is checked for a note. "-4e4" is -40000, and
  // "1e400" is too large even for a double.
  for (const RecordBytes& bytes : {encodeRecord("24", "40000"), encodeRecord("40000", "10"),
                                   encodeRecord("@END", "99999"), encodeRecord("@XYZW", "1e9"),
                                   encodeRecord("24", "-4e4"), encodeRecord("1e400", "0")}) {
    // Skips the two length bytes, so a failure prints just the ten characters of the fields.
    EXPECT_FALSE(decodeRecord(bytes)) << std::string(bytes.begin() + 2, bytes.end());
  }
  // A command's head field is not read as a number, whatever it holds.
  EXPECT_TRUE(decodeRecord(encodeRecord("@9999", "0")));
  // The exponent form itself is no reason to fail: -30000 lies within sixteen bits.
  EXPECT_EQ(decodeRecord(encodeRecord("24", "-3e4"))->number, -30000);
  // The highest sixteen-bit value is still accepted as a key, since decoding does not check
  // against the keyboard's range.
  EXPECT_EQ(decodeRecord(encodeRecord("32767", "0"))->keyIndex, 32767);
}

}  // namespace
