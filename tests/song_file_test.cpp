// SPDX-License-Identifier: GPL-3.0-or-later
// The working file on disk: written record by record as the recorder does,
// read back record by record as the player does, and the writer's failures.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "song/SongFileReader.h"
#include "song/SongFileWriter.h"
#include "song/WorkingFile.h"
#include "support/FileSizeLimit.h"
#include "support/SongBytes.h"
#include "support/WithoutPermissionOverride.h"

namespace {

using namespace song;
using testsupport::exampleSong;
using testsupport::fileContents;
using testsupport::recordBytes;

// Turns bytes into blank-separated hex text, so that a failed comparison prints exactly which
// bytes differ, including zeros and characters outside ASCII.
std::string hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// gtest builds a new fixture for each test, so every test begins with an empty folder of its own
// and no file from another one. The helpers write through the caller's writer or their own, and
// the tests then compare the raw bytes or read them back through SongFileReader.
class SongFileTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test goes on to build paths
  // from a folder that could not be made.
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  // Both keyboards as after start-up: the upper keyboard on instrument 12, the lower keyboard on 0.
  void writeSettingsBlock(SongFileWriter& writer, std::int32_t& counter) {
    // The counter holds the number of the record written last, not the next free one. It starts at
    // 10, the first record after the space kept for the header, and callers go on with ++counter.
    counter = 10;
    ASSERT_TRUE(writer.writeRecord(counter, keyboardSwitchRecord(song::KeyboardId::Upper)));
    // The first pass belongs to the upper keyboard, whose switch record is already written as
    // number 10. The pass for instrument 0 first writes the switch to the lower keyboard, since
    // settings apply to the keyboard switched to before them.
    for (int instrument : {12, 0}) {
      if (instrument == 0) {
        ASSERT_TRUE(writer.writeRecord(++counter, keyboardSwitchRecord(song::KeyboardId::Lower)));
      }
      ASSERT_TRUE(writer.writeRecord(++counter, transposeRecord(0)));
      ASSERT_TRUE(writer.writeRecord(++counter, velocityRecord(127)));
      ASSERT_TRUE(writer.writeRecord(++counter, instrumentRecord(instrument)));
      ASSERT_TRUE(writer.writeRecord(++counter, baseNoteRecord(36)));
      ASSERT_TRUE(writer.writeRecord(++counter, autoMuteRecord(false)));
    }
    // Two blocks of one switch and five settings make 12 records, numbers 10 to 21. A record added
    // or dropped above would shift every offset the tests count on.
    ASSERT_EQ(counter, 21);
  }

  // The example recording, in the order of the recorder's writes: each note
  // goes in with duration 10 and is patched when the next one comes.
  void writeExample(const QString& path) {
    SongFileWriter writer;
    ASSERT_TRUE(writer.create(path, QStringLiteral("自由弹奏"), QStringLiteral("佚名")));
    std::int32_t counter = 0;
    writeSettingsBlock(writer, counter);
    // Records 22 and 23 choose the lower keyboard again before the first note, so the notes begin
    // at 24.
    ASSERT_TRUE(writer.writeRecord(++counter, keyboardSwitchRecord(song::KeyboardId::Lower)));
    ASSERT_TRUE(writer.writeRecord(++counter, instrumentRecord(0)));
    ASSERT_TRUE(writer.writeRecord(++counter, noteRecord(24, 10)));  // 24
    // Writing under an earlier number replaces that record where it stands. The counter is not
    // advanced, so the next new record still goes to 25.
    ASSERT_TRUE(writer.writeRecord(24, noteRecord(24, 35)));
    ASSERT_TRUE(writer.writeRecord(++counter, noteRecord(28, 10)));  // 25
    // The duration 0 makes the note at 25 sound together with the one that follows it, as in a
    // chord.
    ASSERT_TRUE(writer.writeRecord(25, noteRecord(28, 0)));
    ASSERT_TRUE(writer.writeRecord(++counter, noteRecord(31, 10)));  // 26
    ASSERT_TRUE(writer.writeRecord(++counter, velocityRecord(100)));
    // A setting came between this note and the next one, so the record to patch is 26 and not
    // simply the one before the counter, which is 27 here.
    ASSERT_TRUE(writer.writeRecord(26, noteRecord(31, 42)));
    // No note follows this one, so it keeps the provisional duration of 10 and reads back that
    // way.
    ASSERT_TRUE(writer.writeRecord(++counter, noteRecord(36, 10)));  // 28
    ASSERT_TRUE(writer.writeRecord(++counter, endRecord()));
    ASSERT_EQ(counter, 29);
    ASSERT_TRUE(writer.close());
  }

  // The separator has to be added here because workingFilePath puts the file name straight after
  // the text it is given.
  QString workingFile() const { return workingFilePath(folder.path() + QDir::separator()); }

  // Removes the folder and what is in it when the fixture is destroyed, which is why tests that
  // take permissions away must give them back.
  QTemporaryDir folder;
};

TEST_F(SongFileTest, WorkingFileNameFollowsTheFolder) {
  EXPECT_EQ(workingFilePath(QStringLiteral("/data/Tastiva/")), QStringLiteral("/data/Tastiva/~Mid.Dat"));
  // Records are 12 bytes and numbered from 1, so record n begins at (n - 1) * 12: record 10 at 9 *
  // 12 = 108 and record 29 at 28 * 12 = 336.
  EXPECT_EQ(recordOffset(10), 108);
  EXPECT_EQ(recordOffset(29), 336);
}

TEST_F(SongFileTest, TheExampleRecordingIsByteForByteTheSong) {
  writeExample(workingFile());
  const QByteArray written = fileContents(workingFile());
  // The last record, 29, begins at 336 and takes 12 bytes, which gives 348.
  EXPECT_EQ(written.size(), 348);
  EXPECT_EQ(hex(written), hex(exampleSong()));
}

// The settings block ends with record 21, so the end record is number 22. It begins at 21 * 12 =
// 252 and the file ends at 264.
TEST_F(SongFileTest, ARecordingStoppedAtOnceIs264Bytes) {
  SongFileWriter writer;
  ASSERT_TRUE(writer.create(workingFile(), QStringLiteral("自由弹奏"), QStringLiteral("佚名")));
  // The header takes 1 + 8 + 3 + 4 + 1 + 2 = 19 bytes: quotes, comma and line end around names of
  // four and two characters at two bytes each.
  EXPECT_EQ(QFileInfo(workingFile()).size(), 19);  // the header only, until the first record
  std::int32_t counter = 0;
  writeSettingsBlock(writer, counter);
  ASSERT_TRUE(writer.writeRecord(++counter, endRecord()));
  ASSERT_TRUE(writer.close());

  const QByteArray written = fileContents(workingFile());
  ASSERT_EQ(written.size(), 264);
  // The bytes between the header and record 10 must be zeros, whatever length the names have.
  EXPECT_EQ(written.mid(19, 108 - 19), QByteArray(108 - 19, '\0'));
  EXPECT_EQ(written.mid(108, 12), recordBytes("@TonD", "2"));
  EXPECT_EQ(written.mid(252, 12), recordBytes("@END", "0"));
}

TEST_F(SongFileTest, EveryRecordIsInTheFileAsSoonAsItIsWritten) {
  SongFileWriter writer;
  ASSERT_TRUE(writer.create(workingFile(), QStringLiteral("a"), QStringLiteral("b")));
  EXPECT_EQ(fileContents(workingFile()), QByteArray("\"a\",\"b\"\r\n"));
  // The reader opens the file while the writer still has it open. Each record must therefore have
  // left the writer's buffers when writeRecord returns, or the reads in the loop would not find
  // it.
  SongFileReader reader;
  ASSERT_TRUE(reader.open(workingFile()));
  for (std::int32_t n = 10; n < 15; ++n) {
    ASSERT_TRUE(writer.writeRecord(n, noteRecord(n, 10)));
    // Record n ends at n * 12, so the first one, number 10, takes the file from 9 bytes to 120 at
    // once.
    EXPECT_EQ(QFileInfo(workingFile()).size(), n * 12);
    const RecordReading reading = reader.readRecord(n);
    ASSERT_EQ(reading.outcome, ReadOutcome::Record);
    EXPECT_EQ(reading.record.keyIndex, n);
  }
  // Patches a record the reader has already read. The new duration must show up, so the reader may
  // not answer from an old copy, and the size stays at that of 14 records.
  ASSERT_TRUE(writer.writeRecord(12, noteRecord(12, 0)));
  EXPECT_EQ(reader.readRecord(12).record.number, 0);
  EXPECT_EQ(QFileInfo(workingFile()).size(), 14 * 12);
}

TEST_F(SongFileTest, CreateReplacesAnEarlierFileAndAGapReadsAsZeros) {
  writeExample(workingFile());
  SongFileWriter writer;
  ASSERT_TRUE(writer.create(workingFile(), QStringLiteral("a"), QStringLiteral("b")));
  // Starts with record 12 and leaves 10 and 11 unwritten. Its offset is 132, so bytes 9 to 131
  // must read as zeros and nothing of the earlier 348-byte song may show through.
  ASSERT_TRUE(writer.writeRecord(12, endRecord()));
  ASSERT_TRUE(writer.close());
  QByteArray expected("\"a\",\"b\"\r\n");
  expected += QByteArray(132 - expected.size(), '\0');
  expected += recordBytes("@END", "0");
  EXPECT_EQ(hex(fileContents(workingFile())), hex(expected));
}

TEST_F(SongFileTest, PlayerReadsTheExampleBack) {
  writeExample(workingFile());
  SongFileReader reader;
  ASSERT_TRUE(reader.open(workingFile()));
  // The value is the number read from the record's second field: the duration of a note, the
  // setting of a command. The text "False" does not begin with a number, so auto-mute records have
  // 0 there.
  struct Expected {
    std::int32_t number;
    RecordKind kind;
    std::int16_t keyIndex;
    std::int16_t value;
  } const expected[] = {
      {10, RecordKind::KeyboardSwitch, 0, 2}, {13, RecordKind::Instrument, 0, 12},
      {15, RecordKind::AutoMute, 0, 0},       {21, RecordKind::AutoMute, 0, 0},
      {24, RecordKind::Note, 24, 35},         {25, RecordKind::Note, 28, 0},
      {26, RecordKind::Note, 31, 42},         {27, RecordKind::Velocity, 0, 100},
      {28, RecordKind::Note, 36, 10},         {29, RecordKind::End, 0, 0},
  };
  for (const auto& e : expected) {
    const RecordReading reading = reader.readRecord(e.number);
    ASSERT_EQ(reading.outcome, ReadOutcome::Record) << e.number;
    EXPECT_EQ(reading.record.kind, e.kind) << e.number;
    EXPECT_EQ(reading.record.keyIndex, e.keyIndex) << e.number;
    EXPECT_EQ(reading.record.number, e.value) << e.number;
  }
  // The head keeps its trailing blank, because a field is five characters wide.
  EXPECT_EQ(reader.readRecord(29).record.head, "@END ");
  EXPECT_EQ(reader.readRecord(30).outcome, ReadOutcome::BeyondEnd);
  EXPECT_EQ(reader.readRecord(100000).outcome, ReadOutcome::BeyondEnd);
  // Records 1 to 9 lie over the header and the zero gap; the player never reads them.
  EXPECT_EQ(reader.readRecord(9).outcome, ReadOutcome::Record);
  // Record 0 would begin at offset -12, before the file, so the outcome is an error and not the
  // end of the song.
  EXPECT_EQ(reader.readRecord(0).outcome, ReadOutcome::ReadError);
}

TEST_F(SongFileTest, AFileWithoutItsEndRecordEndsAfterItsLastWholeRecord) {
  writeExample(workingFile());
  // Cut off inside record 29, the end record.
  ASSERT_TRUE(QFile::resize(workingFile(), 340));
  SongFileReader reader;
  ASSERT_TRUE(reader.open(workingFile()));
  // The cut at 340 leaves 4 bytes of record 29, which begins at 336. Record 28 is whole and must
  // still be read, while the torn one counts as the end of the song and not as an error.
  const RecordReading last = reader.readRecord(28);
  ASSERT_EQ(last.outcome, ReadOutcome::Record);
  EXPECT_EQ(last.record.keyIndex, 36);
  EXPECT_EQ(reader.readRecord(29).outcome, ReadOutcome::BeyondEnd);

  // Shortens the file under the open reader. The answer must follow the size at the time of the
  // read, not the size when the file was opened.
  ASSERT_TRUE(QFile::resize(workingFile(), 0));
  EXPECT_EQ(reader.readRecord(10).outcome, ReadOutcome::BeyondEnd);
}

TEST_F(SongFileTest, ANumberOutOfRangeIsABadRecord) {
  SongFileWriter writer;
  ASSERT_TRUE(writer.create(workingFile(), QString(), QString()));
  // encodeRecord takes text, so it can write a value that noteRecord's numbers could not carry.
  // 99999 fits the five characters of the field but not sixteen bits.
  ASSERT_TRUE(writer.writeRecord(10, encodeRecord("24", "99999")));
  ASSERT_TRUE(writer.close());
  SongFileReader reader;
  ASSERT_TRUE(reader.open(workingFile()));
  EXPECT_EQ(reader.readRecord(10).outcome, ReadOutcome::BadNumber);
}

TEST_F(SongFileTest, ReaderOpening) {
  SongFileReader reader;
  EXPECT_EQ(reader.readRecord(10).outcome, ReadOutcome::ReadError);  // not open
  // Without createIfMissing a failed open must leave no empty file behind, which the next check
  // confirms.
  EXPECT_FALSE(reader.open(workingFile()));
  EXPECT_FALSE(QFile::exists(workingFile()));
  ASSERT_TRUE(reader.open(workingFile(), /*createIfMissing=*/true));
  EXPECT_TRUE(QFile::exists(workingFile()));
  // A file just created is empty, so reading is possible and finds the end at once, unlike the
  // ReadError of a reader that is not open.
  EXPECT_EQ(reader.readRecord(10).outcome, ReadOutcome::BeyondEnd);
  reader.close();
  // Closing a second time is harmless.
  reader.close();
  EXPECT_FALSE(reader.isOpen());
  EXPECT_FALSE(reader.open(folder.path()));  // a folder
}

TEST_F(SongFileTest, WriterRefusesWhatWouldDamageTheFile) {
  SongFileWriter writer;
  EXPECT_FALSE(writer.writeRecord(10, endRecord()));  // not open
  // Closing a writer that never had a file counts as success, so callers need not ask first.
  EXPECT_TRUE(writer.close());

  ASSERT_TRUE(writer.create(workingFile(), QStringLiteral("a"), QStringLiteral("b")));
  EXPECT_FALSE(writer.writeRecord(9, endRecord()));  // would overwrite the header
  EXPECT_FALSE(writer.errorText().isEmpty());
  // A refused record does not spoil the writer: closing still succeeds and the file holds only its
  // header.
  ASSERT_TRUE(writer.close());
  EXPECT_EQ(fileContents(workingFile()), QByteArray("\"a\",\"b\"\r\n"));

  // Names of 54 two-byte characters would reach into record 10; the old file stays.
  EXPECT_FALSE(writer.create(workingFile(), QString(54, QChar(u'弹')), QString()));
  // The header would take 1 + 108 + 3 + 0 + 1 + 2 = 115 bytes, more than the 108 before record 10.
  EXPECT_FALSE(writer.isOpen());
  EXPECT_EQ(fileContents(workingFile()), QByteArray("\"a\",\"b\"\r\n"));
}

TEST_F(SongFileTest, WriterFailsWhenTheTargetIsAFolder) {
  // A folder under the working file's own name blocks the path. The writer must report this and
  // leave the folder in place.
  ASSERT_TRUE(QDir().mkdir(workingFile()));
  SongFileWriter writer;
  EXPECT_FALSE(writer.create(workingFile(), QStringLiteral("a"), QStringLiteral("b")));
  EXPECT_FALSE(writer.isOpen());
  EXPECT_FALSE(writer.errorText().isEmpty());
  EXPECT_TRUE(QFileInfo(workingFile()).isDir());
}

TEST_F(SongFileTest, WriterFailsInAReadOnlyFolderAndKeepsTheOldSong) {
  writeExample(workingFile());
  // Takes write permission from the folder, not from the file in it, so entries can be neither
  // added, replaced nor removed.
  ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
  // Preset to the opposite of what is expected, so the check below cannot pass if the function
  // never assigned it.
  bool created = true;
  QString error;
  // A process that may override permissions, such as one run by root, would succeed in the
  // read-only folder, so the attempt is made without that power.
  const bool ran = testsupport::runWithoutPermissionOverride([&] {
    SongFileWriter writer;
    created = writer.create(workingFile(), QStringLiteral("a"), QStringLiteral("b"));
    error = writer.errorText();
  });
  ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
  // Checked only after the permissions are restored, because a failed ASSERT leaves the test at
  // once and the folder could then not be emptied.
  ASSERT_TRUE(ran);
  EXPECT_FALSE(created);
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(fileContents(workingFile()), exampleSong());
}

TEST_F(SongFileTest, AFullDiskFailsTheWriteAndKeepsEveryWholeRecord) {
  SongFileWriter writer;
  ASSERT_TRUE(writer.create(workingFile(), QStringLiteral("自由弹奏"), QStringLiteral("佚名")));
  std::int32_t counter = 0;
  writeSettingsBlock(writer, counter);
  ASSERT_TRUE(writer.writeRecord(++counter, keyboardSwitchRecord(song::KeyboardId::Lower)));  // the file is 264 bytes
  const QByteArray before = fileContents(workingFile());
  ASSERT_EQ(before.size(), 264);

  // Both flags start as the opposite of the expected result and are checked after the block that
  // holds the limit.
  bool appended = true;
  bool patched = false;
  {
    testsupport::FileSizeLimit limit(270);  // half a record of room left
    ASSERT_TRUE(limit.active());
    // Record 23 would take bytes 264 to 275, but only 6 of its 12 bytes fit under the limit of
    // 270.
    appended = writer.writeRecord(++counter, noteRecord(24, 10));
    patched = writer.writeRecord(22, keyboardSwitchRecord(song::KeyboardId::Upper));  // inside the file: still possible
  }
  EXPECT_FALSE(appended);
  // The message of the failed append is still there after the later patch succeeded.
  EXPECT_FALSE(writer.errorText().isEmpty());
  EXPECT_TRUE(patched);
  EXPECT_TRUE(writer.close());

  // The file must be the old 264 bytes with only record 22, at offset 252, changed. A partial
  // record 23 left at the end would show up here as extra bytes.
  QByteArray expected = before;
  expected.replace(252, 12, recordBytes("@TonD", "2"));
  EXPECT_EQ(hex(fileContents(workingFile())), hex(expected));
}

TEST_F(SongFileTest, AFullDiskFailsCreatingTheFile) {
  // 10 bytes are fewer than the 19 of this header, so creating fails before there is any record.
  testsupport::FileSizeLimit limit(10);
  ASSERT_TRUE(limit.active());
  SongFileWriter writer;
  EXPECT_FALSE(writer.create(workingFile(), QStringLiteral("自由弹奏"), QStringLiteral("佚名")));
  EXPECT_FALSE(writer.isOpen());
  EXPECT_FALSE(writer.errorText().isEmpty());
}

}  // namespace

// The writer notices when its file is no longer the one its path names, and
// can put what it wrote back there; a path it cannot look at (a folder
// without search permission) counts as still its own.
TEST_F(SongFileTest, WriterKnowsWhetherItsPathStillNamesItsFile) {
  SongFileWriter writer;
  ASSERT_TRUE(writer.create(workingFile(), QStringLiteral("a"), QStringLiteral("b")));
  std::int32_t counter = 0;
  writeSettingsBlock(writer, counter);
  const QByteArray written = fileContents(workingFile());
  EXPECT_TRUE(writer.isAtItsPath());

  // Starts as false, so that the true expected below can only come from the call.
  bool lookedAtUnsearchable = false;
  ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0), 0);
  const bool ran = testsupport::runWithoutPermissionOverride([&] { lookedAtUnsearchable = writer.isAtItsPath(); });
  ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(lookedAtUnsearchable);

  // Removing the name leaves the writer's file open but reachable by no path, so the answer must
  // change to false.
  ASSERT_TRUE(QFile::remove(workingFile()));
  EXPECT_FALSE(writer.isAtItsPath());
  QFile other(workingFile());
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write("another file");
  other.close();
  // A file exists at the path again, yet it is a different one, so checking for existence alone
  // would not be enough.
  EXPECT_FALSE(writer.isAtItsPath());

  // Replaces the other file at the path with the 252 bytes written so far, the header, the gap and
  // records 10 to 21.
  ASSERT_TRUE(writer.putBackAtItsPath());
  EXPECT_EQ(fileContents(workingFile()), written);
  EXPECT_TRUE(writer.writeRecord(++counter, endRecord()));  // reaches only the file left open
  EXPECT_TRUE(writer.close());
  // Record 22 must not appear here: the file put back is a copy, and the writer goes on with the
  // one it had open.
  EXPECT_EQ(fileContents(workingFile()), written);
}
