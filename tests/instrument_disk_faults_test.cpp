// SPDX-License-Identifier: GPL-3.0-or-later
// Faults of the disk around recordings, through the instrument on the manual
// clock: a data folder that cannot be written, a disk that fills up, the
// working file deleted or replaced, a `Music` that is a file, a half-written
// record that cannot be cut off again. In each the
// recording keeps what reached the file, the user is told in one sentence
// where something was cut short or put back, and the program goes on: the
// keyboards play, what was kept plays back, the next recording works.
// (A recording killed with SIGKILL: tests/e2e/program_killed_while_recording_under_xvfb.sh.)
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "support/DroppedPermissionOverride.h"
#include "support/FileSizeLimit.h"
#include "support/SmallFileSystem.h"
#include "support/SongBytes.h"
#include "support/InstrumentRig.h"

using instrument::Instrument;
using instrument::Button;

// While set, every ftruncate of this test program fails with EIO, as a disk
// with a bad block does; otherwise it is the system's. Defined here, it takes
// the place of the C library's for the whole program.
static std::atomic<bool> truncateFails{false};
extern "C" int ftruncate(int fd, off_t length) {
  if (truncateFails) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_ftruncate, fd, length));
}

namespace {

using namespace testsupport;
using Records = std::vector<std::pair<std::string, std::string>>;

// The records of a song file from record 10 on, fields without their blanks.
Records recordsOf(const QByteArray& file) {
  Records records;
  for (qsizetype at = 108; at + 12 <= file.size(); at += 12)
    records.emplace_back(file.mid(at + 2, 5).trimmed().toStdString(), file.mid(at + 7, 5).trimmed().toStdString());
  return records;
}

// What a recording made just after start-up holds before its first note,
// and the end record.
Records startOfARecording() {
  Records records;
  for (const auto& [head, value] : startUpSettingsBlock()) records.emplace_back(head, value);
  records.insert(records.end(), {{"@TonD", "1"}, {"@YueQ", "0"}});
  return records;
}
const std::pair<std::string, std::string> kEnd{"@END", "0"};

::testing::AssertionResult oneSentence(const std::vector<QString>& told) {
  if (told.size() != 1) return ::testing::AssertionFailure() << told.size() << " sentences told";
  const QString& s = told.front();
  if (!s.front().isUpper() || !s.endsWith('.') || s.count('.') != 1 || s.contains('\n'))
    return ::testing::AssertionFailure() << "not one sentence: " << s.toStdString();
  return ::testing::AssertionSuccess() << s.toStdString();
}

class DiskFaults : public ::testing::Test {
 protected:
  static void recordOn(Instrument& w) {
    w.clickButton(Button::Record);
    w.recording().confirmSongName({});
  }
  // Strikes keys of the lower keyboard `gapMs` apart; the records they should give.
  static Records strike(InstrumentRig& rig, std::initializer_list<int> keys, int gapMs = 100) {
    Records notes;
    for (int key : keys) {
      rig.instrument().lowerKeyboard().playKey(static_cast<std::int16_t>(key), 1);
      rig.advance(gapMs);
      notes.emplace_back(std::to_string(key), std::to_string(gapMs / 10));
    }
    if (!notes.empty()) notes.back().second = "10";  // the last note keeps its first duration
    return notes;
  }
  // Plays the working file to its end; the note-ons it sent.
  static std::vector<std::string> playBack(InstrumentRig& rig) {
    rig.takeSent();
    rig.instrument().clickButton(Button::Play);
    std::vector<std::string> sent;
    for (int tick = 0; tick < 100000 && rig.instrument().playback().player().playing(); ++tick) {
      rig.advance(10);
      const auto messages = rig.takeSent();
      sent.insert(sent.end(), messages.begin(), messages.end());
    }
    EXPECT_FALSE(rig.instrument().playback().player().playing());
    return noteOns(sent);
  }
  // The program goes on: a key sounds, and a new recording holds its notes and end.
  static void expectARecordingWorks(InstrumentRig& rig) {
    Instrument& w = rig.instrument();
    rig.takeSent();
    w.upperKeyboard().playKey(10, 1);
    EXPECT_EQ(noteOns(rig.takeSent()), std::vector<std::string>{"91 2E 7F"});
    const std::size_t told = rig.told.size();
    recordOn(w);
    Records expected = startOfARecording();
    const Records notes = strike(rig, {24, 28});
    expected.insert(expected.end(), notes.begin(), notes.end());
    expected.push_back(kEnd);
    w.clickButton(Button::Record);
    EXPECT_FALSE(w.recording().isOn());
    EXPECT_EQ(recordsOf(fileContents(w.library().workingFile())), expected);
    EXPECT_EQ(rig.told.size(), told) << "nothing to tell";
  }
};

TEST_F(DiskFaults, ADataFolderThatCannotBeWritten) {
  {
    SCOPED_TRACE("read-only from the start, without its Music folder");
    QTemporaryDir parent;
    const QString folder = parent.path() + "/Tastiva/";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    {
      DroppedPermissionOverride enforced;
      ASSERT_TRUE(enforced.active());
      InstrumentRig rig(folder);
      rig.show();
      Instrument& w = rig.instrument();
      EXPECT_FALSE(QFileInfo::exists(w.library().musicFolder()));
      recordOn(w);
      EXPECT_FALSE(w.recording().isOn());
      EXPECT_TRUE(oneSentence(rig.told));
      EXPECT_TRUE(playBack(rig).empty());
      rig.takeSent();
      w.lowerKeyboard().playKey(24, 1);
      EXPECT_EQ(noteOns(rig.takeSent()), std::vector<std::string>{"90 3C 7F"});
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
  }
  {
    SCOPED_TRACE("made read-only during a recording");
    InstrumentRig rig;
    rig.show();
    Instrument& w = rig.instrument();
    recordOn(w);
    Records expected = startOfARecording();
    Records notes = strike(rig, {24, 26}, 50);
    const QByteArray folder = QFile::encodeName(rig.dataFolder());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    {
      DroppedPermissionOverride enforced;
      ASSERT_TRUE(enforced.active());
      const Records later = strike(rig, {28, 29}, 50);
      notes.back().second = "5";
      notes.insert(notes.end(), later.begin(), later.end());
      w.clickButton(Button::Record);  // the open file takes its records all the same
    }
    ::chmod(folder.constData(), 0755);
    expected.insert(expected.end(), notes.begin(), notes.end());
    expected.push_back(kEnd);
    EXPECT_EQ(recordsOf(fileContents(w.library().workingFile())), expected);
    EXPECT_TRUE(rig.told.empty());
    EXPECT_EQ(playBack(rig), (std::vector<std::string>{"90 3C 7F", "90 3E 7F", "90 40 7F", "90 41 7F"}));
  }
}

// A disk that really fills up in the middle of a note: the record that
// would cross the last free byte is taken back, so the file holds whole
// records, every one up to the last note that fitted, with its duration.
TEST_F(DiskFaults, ADiskThatFillsUpDuringARecording) {
  SmallFileSystem disk(16 * 1024);
  InstrumentRig rig(disk.active() ? disk.root() + "Tastiva/" : QString());
  rig.show();
  Instrument& w = rig.instrument();
  recordOn(w);
  ASSERT_TRUE(w.recording().isOn());
  // The working file holds one page of 4096 bytes; the rest is taken.
  std::optional<FileSizeLimit> limit;
  if (disk.active()) {
    ASSERT_GT(disk.fillUp("filler"), 0);
  } else {
    std::printf("no tmpfs could be mounted here: the disk is full by RLIMIT_FSIZE instead\n");
    limit.emplace(4096);
    ASSERT_TRUE(limit->active());
  }
  Records expected = startOfARecording();
  int strikes = 0;
  while (w.recording().isOn() && strikes < 1000) {
    const int key = strikes % 65;
    w.lowerKeyboard().playKey(static_cast<std::int16_t>(key), 1);
    if (w.recording().isOn()) expected.emplace_back(std::to_string(key), "2");
    rig.advance(20);
    ++strikes;
  }
  limit.reset();
  ASSERT_FALSE(w.recording().isOn()) << "the disk never filled up";
  // The strike that found no room still gave the previous note its duration.
  const QByteArray song = fileContents(w.library().workingFile());
  EXPECT_EQ((song.size() - 108) % 12, 0) << "whole records only: " << song.size();
  EXPECT_LE(song.size(), 4096);
  EXPECT_GT(song.size(), 4096 - 12);
  EXPECT_EQ(recordsOf(song), expected);
  EXPECT_TRUE(oneSentence(rig.told));
  if (disk.active()) {
    EXPECT_TRUE(rig.told.front().contains(qt_error_string(ENOSPC))) << rig.told.front().toStdString();
    ASSERT_TRUE(QFile::remove(disk.root() + "filler"));
  }
  EXPECT_EQ(playBack(rig).size(), expected.size() - startOfARecording().size());
  expectARecordingWorks(rig);
}

// The disk fills up in the middle of a record, and cutting that piece off
// fails too: the user hears of both, every whole record stays and plays
// back, and the piece, shorter than a record, is where playback ends.
TEST_F(DiskFaults, AHalfWrittenRecordThatCannotBeCutOff) {
  InstrumentRig rig;
  rig.show();
  Instrument& w = rig.instrument();
  recordOn(w);
  Records expected = startOfARecording();
  {
    FileSizeLimit limit(4096);  // 4096 - 108 is no whole number of records
    ASSERT_TRUE(limit.active());
    truncateFails = true;
    for (int strikes = 0; w.recording().isOn() && strikes < 1000; ++strikes) {
      const int key = strikes % 65;
      w.lowerKeyboard().playKey(static_cast<std::int16_t>(key), 1);
      if (w.recording().isOn()) expected.emplace_back(std::to_string(key), "2");
      rig.advance(20);
    }
    truncateFails = false;
  }
  ASSERT_FALSE(w.recording().isOn()) << "the file never reached its limit";
  ASSERT_TRUE(oneSentence(rig.told));
  const QString& told = rig.told.front();
  EXPECT_TRUE(told.contains(qt_error_string(EFBIG))) << told.toStdString();
  EXPECT_TRUE(told.contains(qt_error_string(EIO))) << "the failed cut is told: " << told.toStdString();
  const QByteArray song = fileContents(w.library().workingFile());
  EXPECT_EQ(song.size(), 4096) << "the piece stays";
  EXPECT_EQ(recordsOf(song), expected);
  EXPECT_EQ(playBack(rig).size(), expected.size() - startOfARecording().size());
  expectARecordingWorks(rig);
}

TEST_F(DiskFaults, TheWorkingFileDeletedOrReplaced) {
  const QByteArray other = songFile("\"other\",\"song\"\r\n", {{"@TonD", "1"}, {"40", "5"}, {"@END", "0"}});
  struct Case {
    const char* name;
    bool duringTheRecording;
    bool replaced;
    bool folderReadOnly;  // so that the recording cannot be put back
  } cases[] = {
      {"deleted during the recording", true, false, false},
      {"replaced during the recording", true, true, false},
      {"deleted during the recording, no way back", true, false, true},
      {"deleted after the recording", false, false, false},
      {"replaced after the recording", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstrumentRig rig;
    rig.show();
    Instrument& w = rig.instrument();
    auto deleteOrReplace = [&] {
      ASSERT_TRUE(QFile::remove(w.library().workingFile()));
      if (c.replaced) {
        ASSERT_TRUE(writeFile(w.library().workingFile(), other));
      }
    };
    recordOn(w);
    Records recording = startOfARecording();
    Records notes = strike(rig, {24, 26});
    if (c.duringTheRecording) deleteOrReplace();
    const Records later = strike(rig, {28});
    notes.back().second = "10";
    notes.insert(notes.end(), later.begin(), later.end());
    recording.insert(recording.end(), notes.begin(), notes.end());
    recording.push_back(kEnd);
    const QByteArray folder = QFile::encodeName(rig.dataFolder());
    if (c.folderReadOnly) {
      ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    }
    {
      DroppedPermissionOverride enforced;
      ASSERT_TRUE(enforced.active());
      w.clickButton(Button::Record);
    }
    ::chmod(folder.constData(), 0755);
    EXPECT_FALSE(w.recording().isOn());
    if (!c.duringTheRecording) deleteOrReplace();

    if (c.duringTheRecording && !c.folderReadOnly) {
      // Put back where the user plays it next, with one sentence saying so.
      EXPECT_EQ(recordsOf(fileContents(w.library().workingFile())), recording);
      EXPECT_TRUE(oneSentence(rig.told));
      EXPECT_EQ(playBack(rig), (std::vector<std::string>{"90 3C 7F", "90 3E 7F", "90 40 7F"}));
    } else if (c.folderReadOnly) {
      EXPECT_FALSE(QFileInfo::exists(w.library().workingFile()));
      EXPECT_TRUE(oneSentence(rig.told));
      EXPECT_TRUE(rig.told.front().contains("could not")) << rig.told.front().toStdString();
    } else {
      // Gone or replaced by the user after the recording ended: play plays
      // what is there, nothing or the other song, and nothing is said.
      EXPECT_TRUE(rig.told.empty());
      EXPECT_EQ(playBack(rig), c.replaced ? std::vector<std::string>{"90 4C 7F"} : std::vector<std::string>{});
    }
    expectARecordingWorks(rig);
  }
}

TEST_F(DiskFaults, AMusicThatIsAFile) {
  QTemporaryDir parent;
  const QString folder = parent.path() + "/Tastiva/";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QByteArray notAFolder("a file where the Music folder goes");
  ASSERT_TRUE(writeFile(folder + "Music", notAFolder));
  InstrumentRig rig(folder);
  rig.show();
  Instrument& w = rig.instrument();
  EXPECT_TRUE(QFileInfo(w.library().musicFolder()).isFile());
  expectARecordingWorks(rig);
  // Save and open still work with a name elsewhere; the dialogs are pointed
  // at the Music path as always.
  rig.dialogs.answer = folder + "song.kzl";
  w.clickButton(Button::Save);
  EXPECT_EQ(rig.dialogs.folder, w.library().musicFolder());
  EXPECT_EQ(fileContents(folder + "song.kzl"), fileContents(w.library().workingFile()));
  w.clickButton(Button::Open);
  EXPECT_TRUE(w.playback().player().playing());
  EXPECT_EQ(fileContents(w.library().musicFolder()), notAFolder);
  EXPECT_TRUE(rig.told.empty());
}

}  // namespace
