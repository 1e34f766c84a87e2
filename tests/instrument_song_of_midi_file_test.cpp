// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI file's two shown parts written as a song: the records the player
// reads back, where the song format cannot say what the file says (notes on
// both keyboards at once, notes outside the keys, long silences, long names).
#include <gtest/gtest.h>

#include "instrument/SongOfMidiFile.h"
#include "song/SongHeader.h"
#include "song/SongRecord.h"
#include "song/WorkingFile.h"
#include "support/ScopedLanguage.h"

namespace {

using midifile::ChannelEvent;

// Note-ons at their moments (ms), on channel 0 (lower part) or 1 (upper part), one track.
midifile::MidiFile fileOf(std::initializer_list<std::tuple<std::int64_t, int, int>> notes) {
  midifile::MidiFile file;
  file.trackNames = {"Both hands"};
  for (auto [ms, channel, pitch] : notes)
    file.events.push_back({ms * 1000, 0, 0, midi::Message::noteOn(channel, pitch, 80)});
  return file;
}

std::vector<song::SongRecord> recordsOf(const QByteArray& bytes) {
  std::vector<song::SongRecord> records;
  for (qsizetype at = song::recordOffset(song::kFirstRecordNumber); at + song::kRecordSize <= bytes.size();
       at += song::kRecordSize) {
    song::RecordBytes raw;
    std::copy_n(bytes.constData() + at, song::kRecordSize, raw.begin());
    records.push_back(*song::decodeRecord(raw));
  }
  return records;
}

// "L60/0" a note of key 60 on the lower keyboard waiting 0 ticks, as the player would play it.
std::vector<std::string> notesAsPlayed(const std::vector<song::SongRecord>& records) {
  std::vector<std::string> played;
  char keyboard = '?';
  for (const song::SongRecord& r : records) {
    if (r.kind == song::RecordKind::KeyboardSwitch) keyboard = r.number == 1 ? 'L' : 'U';
    if (r.kind == song::RecordKind::Note)
      played.push_back(keyboard + std::to_string(r.keyIndex) + "/" + std::to_string(r.number));
  }
  return played;
}

instrument::ShownParts bothAt(std::int16_t lowerBase, std::int16_t upperBase) {
  return {0, 1, lowerBase, upperBase};
}

TEST(SongOfMidiFile, BatchesKeepTheirMomentsAndOneKeyboardAtATime) {
  // A chord on both keyboards at 0 ms, an upper note at 105 ms, then both again at 300 ms.
  const midifile::MidiFile file = fileOf({{0, 0, 48}, {0, 0, 52}, {0, 1, 72}, {105, 1, 74}, {300, 0, 50}, {300, 1, 76}});
  const std::vector<midifile::Part> parts = midifile::partsOf(file);
  const instrument::SongOfMidiFile song = instrument::songOfMidiFile(file, parts, bothAt(36, 60), "Etude");
  // The upper keyboard's notes of a moment follow a tick after the lower's;
  // the next batch is on its own tick again (10 + 1 = 11 ticks from the start).
  EXPECT_EQ(notesAsPlayed(recordsOf(song.bytes)),
            (std::vector<std::string>{"L12/0", "L16/1", "U12/9", "U14/20", "L14/1", "U16/100"}));
  EXPECT_EQ(song.notesKept, 6);
  EXPECT_EQ(recordsOf(song.bytes).back().kind, song::RecordKind::End);
}

TEST(SongOfMidiFile, WhatTheSongCannotHoldIsLeftOutAndCounted) {
  // Below the lower keyboard's keys, above the upper's, and a drum part.
  midifile::MidiFile file = fileOf({{0, 0, 35}, {0, 0, 40}, {10, 1, 125}, {20, 1, 70}, {30, 9, 36}, {40, 9, 38}});
  const std::vector<midifile::Part> parts = midifile::partsOf(file);
  ASSERT_EQ(parts.size(), 3u);
  const instrument::SongOfMidiFile song = instrument::songOfMidiFile(file, parts, bothAt(36, 60), "x");
  EXPECT_EQ(song.notesKept, 2);
  EXPECT_EQ(song.notesOffTheKeys, 2);
  EXPECT_EQ(song.otherParts, 1);
  EXPECT_EQ(song.otherPartsNotes, 2);
  EXPECT_EQ(notesAsPlayed(recordsOf(song.bytes)), (std::vector<std::string>{"L4/2", "U10/100"}));
  const ScopedLanguage english(platform::Language::English);
  const QString sentence = instrument::songOfMidiFileSentence(song);
  EXPECT_TRUE(sentence.contains("holds 2 notes of") && sentence.contains("1 other part (2 notes)") &&
              sentence.contains("2 notes outside"))
      << sentence.toStdString();
}

// Every count of the sentence is said in its own number, in English and in Chinese.
TEST(SongOfMidiFile, TheSentenceCountsInTheRightNumber) {
  instrument::SongOfMidiFile one;
  one.notesKept = one.otherParts = one.otherPartsNotes = one.notesOffTheKeys = 1;
  instrument::SongOfMidiFile none;
  instrument::SongOfMidiFile many;
  many.notesKept = 12, many.otherParts = 3, many.otherPartsNotes = 40, many.notesOffTheKeys = 2;
  const struct {
    platform::Language language;
    const instrument::SongOfMidiFile* song;
    const char* said;
  } cases[] = {
      {platform::Language::English, &one, "holds 1 note of the two shown parts. Left out: 1 other part (1 note), 1 note outside"},
      {platform::Language::English, &none, "holds 0 notes of the two shown parts. Left out: 0 other parts (0 notes), 0 notes outside"},
      {platform::Language::English, &many, "holds 12 notes of the two shown parts. Left out: 3 other parts (40 notes), 2 notes outside"},
      {platform::Language::Chinese, &one, "乐曲包含所显示的两个声部的 1 个音符。省去的有：1 个其他声部（1 个音符）、键盘键外的 1 个音符"},
  };
  for (const auto& c : cases) {
    const ScopedLanguage language(c.language);
    const QString sentence = instrument::songOfMidiFileSentence(*c.song);
    EXPECT_TRUE(sentence.contains(QString::fromUtf8(c.said))) << sentence.toStdString();
  }
}

TEST(SongOfMidiFile, SettingsNamesAndLongSilences) {
  midifile::MidiFile file = fileOf({{0, 0, 60}, {400'000, 0, 62}, {400'020, 1, 64}});
  file.events.insert(file.events.begin(), ChannelEvent{0, 0, 0, midi::Message::programChange(1, 41)});  // the upper part's program
  const std::vector<midifile::Part> parts = midifile::partsOf(file);
  const QString longName = QString(30, QChar(u'长'));
  const instrument::SongOfMidiFile song = instrument::songOfMidiFile(file, parts, bothAt(48, 24), longName);
  const std::vector<song::SongRecord> records = recordsOf(song.bytes);
  // A silence of 400 s is cut to the longest wait a record holds; what follows keeps its distance.
  EXPECT_EQ(notesAsPlayed(records), (std::vector<std::string>{"L12/32767", "L14/2", "U40/100"}));
  // Each keyboard's octave, program, velocity, no transpose and no auto-mute,
  // then the first note's keyboard.
  std::vector<std::string> settings;
  for (const song::SongRecord& r : records) {
    if (r.kind == song::RecordKind::Note) break;
    settings.push_back(r.head + r.value);
  }
  EXPECT_EQ(settings, (std::vector<std::string>{"@TonD1    ", "@DiaZ0    ", "@YinG48   ", "@XiaYFalse", "@YueQ0    ",
                                                "@YinL80   ", "@TonD2    ", "@DiaZ0    ", "@YinG24   ", "@XiaYFalse",
                                                "@YueQ41   ", "@YinL80   ", "@TonD1    "}));
  // The name is cut to what the header holds before record 10.
  const song::SongHeader header = song::decodeHeader(song.bytes);
  ASSERT_TRUE(header.songName);
  EXPECT_TRUE(longName.startsWith(*header.songName));
  EXPECT_GE(header.songName->size(), 20);
  EXPECT_LE(song::encodeHeader(*header.songName, {}).size(), song::recordOffset(song::kFirstRecordNumber));
}

}  // namespace
