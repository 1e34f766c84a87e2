// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a MIDI file (a track, or a channel of a track with several),
// which two the keyboards show by default (the hands by name, else the two
// melodic parts with the most notes, the lower one below), and each
// keyboard's octave.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "midifile/MidiFileReader.h"
#include "midifile/Parts.h"
#include "support/MidiFiles.h"

namespace {

using namespace midifile;

class MidiFileParts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir;
    ASSERT_EQ(testsupport::writeMidiFiles(folder_->path()), "");
  }
  static void TearDownTestSuite() { delete folder_; }
  static std::vector<Part> partsOfFile(const char* name) {
    const MidiFileReading reading = readMidiFile(folder_->filePath(name));
    EXPECT_TRUE(reading.file) << name;
    return reading.file ? partsOf(*reading.file) : std::vector<Part>{};
  }
  static QTemporaryDir* folder_;
};
QTemporaryDir* MidiFileParts::folder_ = nullptr;

TEST_F(MidiFileParts, ATrackOrEachChannelOfATrackIsAPart) {
  const std::vector<Part> hands = partsOfFile("type1_hands.mid");
  ASSERT_EQ(hands.size(), 3u);  // the conductor track has no notes
  EXPECT_EQ(hands[0].name, "Piano RH");
  EXPECT_EQ(hands[0].noteCount, 14);
  EXPECT_EQ(hands[0].lowest, 67);
  EXPECT_EQ(hands[0].highest, 79);
  EXPECT_EQ(hands[1].name, "Piano LH");
  EXPECT_EQ(hands[1].channel, 1);
  EXPECT_EQ(hands[2].name, "Drums");
  EXPECT_TRUE(hands[2].drums());
  EXPECT_EQ(hands[2].noteCount, 32);
  EXPECT_FALSE(hands[0].sharesTrack);

  // One track, two channels: two parts of one name.
  const std::vector<Part> etude = partsOfFile("type0_two_channels.mid");
  ASSERT_EQ(etude.size(), 2u);
  for (const Part& part : etude) {
    EXPECT_EQ(part.name, "Etude");
    EXPECT_TRUE(part.sharesTrack);
    EXPECT_EQ(part.noteCount, 6);
  }
  EXPECT_EQ(etude[0].channel, 0);
  EXPECT_EQ(etude[1].channel, 1);
  EXPECT_EQ(etude[1].program, 32);
  EXPECT_EQ(etude[1].lowest, 36);
  EXPECT_NEAR(etude[1].averagePitch, (48 + 43 + 45 + 41 + 43 + 36) / 6.0, 1e-9);
}

TEST_F(MidiFileParts, TheKeyboardsShowTheHandsOrTheTwoBiggestMelodicParts) {
  struct Case {
    const char* file;
    const char* lower;
    const char* upper;
    int lowerChannel;
  } cases[] = {
      // By name, though the drums have the most notes.
      {"type1_hands.mid", "Piano LH", "Piano RH", 1},
      // By name in Chinese, the left hand's track first.
      {"chinese_hands.mid", "左手", "右手", 0},
      // No names: strings and bass have the most notes; the bass is lower. The drums do not count.
      {"no_hand_names.mid", "Bass", "Strings", 3},
      // One track, two channels: the lower channel below.
      {"type0_two_channels.mid", "Etude", "Etude", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<Part> parts = partsOfFile(c.file);
    const KeyboardParts chosen = defaultKeyboardParts(parts);
    ASSERT_GE(chosen.lower, 0);
    ASSERT_GE(chosen.upper, 0);
    EXPECT_EQ(parts[std::size_t(chosen.lower)].name, QString::fromUtf8(c.lower));
    EXPECT_EQ(parts[std::size_t(chosen.upper)].name, QString::fromUtf8(c.upper));
    EXPECT_EQ(parts[std::size_t(chosen.lower)].channel, c.lowerChannel);
  }
}

Part partOf(std::initializer_list<std::pair<int, int>> pitchesAndCounts, const char* name = "", int channel = 0) {
  Part part;
  part.name = name;
  part.channel = channel;
  double sum = 0;
  for (auto [pitch, count] : pitchesAndCounts) {
    part.notesOfPitch[std::size_t(pitch)] += count;
    part.noteCount += count;
    sum += double(pitch) * count;
    part.lowest = std::min(part.lowest, pitch);
    part.highest = std::max(part.highest, pitch);
  }
  part.averagePitch = sum / part.noteCount;
  return part;
}

TEST(MidiFilePartChoice, NamedHandsFewAndSingleParts) {
  // One hand named: it takes its keyboard, the biggest other melodic part the other.
  std::vector<Part> parts = {partOf({{40, 5}}, "Bass"), partOf({{70, 9}}, "Melody"), partOf({{72, 2}}, "Right hand"),
                             partOf({{36, 50}}, "Kit", 9)};
  KeyboardParts chosen = defaultKeyboardParts(parts);
  EXPECT_EQ(chosen.upper, 2);
  EXPECT_EQ(chosen.lower, 1);
  // A single melodic part: on the keyboard its pitch is nearer; the drums on none.
  parts = {partOf({{48, 3}}, "Cello"), partOf({{36, 50}}, "Kit", 9)};
  chosen = defaultKeyboardParts(parts);
  EXPECT_EQ(chosen.lower, 0);
  EXPECT_EQ(chosen.upper, -1);
  parts = {partOf({{60, 3}}, "Flute")};
  chosen = defaultKeyboardParts(parts);
  EXPECT_EQ(chosen.lower, -1);
  EXPECT_EQ(chosen.upper, 0);
  EXPECT_EQ(defaultKeyboardParts({}).lower, -1);
}

TEST(MidiFilePartChoice, HandsAreKnownByTheirNames) {
  const std::pair<const char*, Hand> names[] = {
      {"left", Hand::Left},        {"RIGHT HAND", Hand::Right},   {"LH", Hand::Left},
      {"rh", Hand::Right},         {"Piano L", Hand::Left},       {"piano-R", Hand::Right},
      {"LeftHand", Hand::Left},    {"左手", Hand::Left},          {"钢琴右手", Hand::Right},
      {"Bright Pad", Hand::None},  {"Lead", Hand::None},          {"Left and right", Hand::None},
      {"Piano", Hand::None},       {"", Hand::None},              {"Shell", Hand::None},
  };
  for (auto [name, hand] : names) EXPECT_EQ(handNamed(QString::fromUtf8(name)), hand) << name;
}

TEST(MidiFilePartChoice, EachKeyboardsOctaveHoldsMostOfItsNotes) {
  struct Case {
    Part part;
    int base;
  } cases[] = {
      {partOf({{40, 1}, {80, 1}}), 24},             // all fit from 24 and 36; 24's middle (56) is nearer 60
      {partOf({{72, 1}, {100, 1}}), 48},            // all fit from 36 and 48; 48's middle is nearer 86
      {partOf({{20, 10}, {100, 1}}), 0},            // ten below beat one above
      {partOf({{21, 1}, {108, 1}, {90, 5}}), 48},   // the piano's ends: 48..112 holds six
      {partOf({{125, 3}}), 60},                     // above every keyboard's reach: the highest
      {partOf({{0, 2}, {1, 1}}), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(baseNoteFor(c.part), c.base) << c.part.averagePitch;
}

}  // namespace
