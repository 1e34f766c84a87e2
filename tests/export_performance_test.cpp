// SPDX-License-Identifier: GPL-3.0-or-later
// A song performed by the window's own engine on virtual time, as the MIDI
// and sound exports take it: every message at its moment, the release timer's
// note-offs, auto-mute cuts, notes too high to send left out, and the user's
// MIDI service and data folder left alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "export/SongPerformance.h"
#include "midi/MidiOutput.h"
#include "support/FakeMidiSystem.h"
#include "support/ScopedEnvironment.h"
#include "support/SongBytes.h"

namespace {

using songexport::performSong;
using namespace testsupport;

// "ms SS D1 D2" for each message.
std::vector<std::string> timeline(const songexport::Performance& performance) {
  std::vector<std::string> lines;
  for (const auto& m : performance.messages) {
    char line[32];
    std::snprintf(line, sizeof line, "%lld %02X %02X %02X", static_cast<long long>(m.milliseconds),
                  m.message.status(), m.message.data1(), m.message.data2());
    lines.push_back(line);
  }
  return lines;
}

// Start-up: each keyboard's program change as it starts, then the lower
// keyboard's once more as the window is first shown.
const std::vector<std::string> kStartUp = {"0 B0 00 00", "0 C0 00 00", "0 B1 00 00",
                                           "0 C1 0C 00", "0 B0 00 00", "0 C0 00 00"};

std::vector<std::string> withStartUp(std::vector<std::string> song) {
  song.insert(song.begin(), kStartUp.begin(), kStartUp.end());
  return song;
}

// Each instrument record of the settings block sends the program change
// twice: once as the keyboard takes it, once as the instrument list follows.
std::vector<std::string> settingsBlockAt10() {
  return {"10 B1 00 00", "10 C1 0C 00", "10 B1 00 00", "10 C1 0C 00",
          "10 B0 00 00", "10 C0 00 00", "10 B0 00 00", "10 C0 00 00"};
}

class PerformanceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  songexport::Performance perform(const std::vector<RecordText>& records) {
    const QString path = folder.path() + "/song.kzl";
    EXPECT_TRUE(writeFile(path, songBytes(QStringLiteral("自由弹奏"), QStringLiteral("佚名"), records)));
    const songexport::PerformanceOutcome outcome = performSong(path);
    EXPECT_TRUE(outcome.performance) << outcome.error.toStdString();
    return outcome.performance.value_or(songexport::Performance{});
  }

  QTemporaryDir folder;
};

TEST_F(PerformanceTest, TheExampleSongAtThePlayersTicksWithEachNoteReleasedOnItsEleventhReleaseTick) {
  // Notes on ticks 1, 36 and 78 of the player; release ticks every 100 ms.
  const songexport::Performance performance = perform(
      {{"@TonD", "1"}, {"@YueQ", "0"}, {"24", "35"}, {"28", "0"}, {"31", "42"}, {"@YinL", "100"}, {"36", "10"}});
  std::vector<std::string> expected = settingsBlockAt10();
  expected.insert(expected.end(), {"10 B0 00 00", "10 C0 00 00", "10 B0 00 00", "10 C0 00 00",
                                   "10 90 3C 7F", "360 90 40 7F", "360 90 43 7F", "780 90 48 64",
                                   "1100 80 3C 00", "1400 80 40 00", "1400 80 43 00", "1800 80 48 00"});
  EXPECT_EQ(timeline(performance), withStartUp(expected));
  // The end record is read on tick 88; the last release comes later.
  EXPECT_EQ(performance.endMilliseconds, 1800);
  EXPECT_EQ(performance.lowerChannel, 0);
  EXPECT_EQ(performance.upperChannel, 1);
  EXPECT_EQ(performance.songName, QStringLiteral("自由弹奏"));
  EXPECT_EQ(performance.performer, QStringLiteral("佚名"));
}

TEST_F(PerformanceTest, AutoMuteCutsEachNoteAndANoteOf128OrMoreIsNeverSent) {
  // Key 60 with the octave at 63 and the key at 11 is note 134.
  const songexport::Performance performance = perform({
      {"@TonD", "1"}, {"@XiaY", "True"}, {"24", "5"}, {"26", "5"},  // 60, then 62 cuts it
      {"@XiaY", "False"}, {"@YinG", "63"}, {"@DiaZ", "11"}, {"60", "10"},
  });
  std::vector<std::string> expected = settingsBlockAt10();
  expected.insert(expected.end(), {
      // The first cut is of the last key struck, key 0 (note 36), never sounded.
      "10 80 24 00", "10 90 3C 7F", "60 80 3C 00", "60 90 3E 7F",
      // Once the octave moved no key maps to 62 any more; the keyboard still
      // ends the note it sounded, on its own release tick.
      "1100 80 3E 00"});
  EXPECT_EQ(timeline(performance), withStartUp(expected));
}

TEST_F(PerformanceTest, ASongWithoutRecordsEndsOnThePlayersFirstTick) {
  const QString path = folder.path() + "/empty.kzl";
  ASSERT_TRUE(writeFile(path, {}));
  const auto outcome = performSong(path);
  ASSERT_TRUE(outcome.performance);
  EXPECT_EQ(timeline(*outcome.performance), kStartUp);
  EXPECT_EQ(outcome.performance->endMilliseconds, 10);
  EXPECT_TRUE(outcome.performance->songName.isEmpty());
}

TEST_F(PerformanceTest, LeavesTheMidiServiceTheDataFolderAndTheSongAsTheyWere) {
  QTemporaryDir data;
  ScopedVariable xdgData("XDG_DATA_HOME", data.path().toLocal8Bit());
  FakeMidiSystem userSystem;
  midi::MidiOutput userOutput(userSystem);
  ASSERT_TRUE(userOutput.open(midi::kDefaultOutput));
  const std::uint32_t userHandle = userOutput.handle();

  const QString path = folder.path() + "/song.kzl";
  const QByteArray song = songBytes("a", "b", {{"@TonD", "1"}, {"24", "10"}});
  ASSERT_TRUE(writeFile(path, song));
  ASSERT_TRUE(performSong(path).performance);

  EXPECT_EQ(userOutput.handle(), userHandle);
  EXPECT_TRUE(userSystem.sent.empty());
  EXPECT_TRUE(userSystem.closed.empty());
  EXPECT_EQ(fileContents(path), song);
  EXPECT_FALSE(QDir(data.path() + "/Tastiva").exists());
}

// The song plays from where it is: what is not a regular file is refused
// (a device would never end), and a missing one is not made.
TEST_F(PerformanceTest, ASongThatCannotBePlayedIsASentenceAndNothingIsMade) {
  for (const QString& path : {folder.path() + "/missing.kzl", folder.path(), QStringLiteral("/dev/zero")}) {
    const auto outcome = performSong(path);
    EXPECT_FALSE(outcome.performance) << path.toStdString();
    EXPECT_TRUE(outcome.error.contains(path)) << outcome.error.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(folder.path() + "/missing.kzl"));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
}

}  // namespace
