// Recording through the window on the manual clock: the record button, the
// song-name panel, the strikes and panel changes as records, the note
// durations counted in ticks of the window's 10 ms timer, and what happens
// when the working file cannot take the song.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/DroppedPermissionOverride.h"
#include "support/FileSizeLimit.h"
#include "support/SongBytes.h"
#include "support/WindowRig.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"

namespace {

using namespace testsupport;
using pictures::ButtonFace;

std::string hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// The volume knob dragged so that its top comes to `top` twips (570 for 100).
void dragVolumeKnobTo(Form2& w, double top) {
  const double grab = 10;
  w.knobPress(2, grab);
  for (int i = 0; i < 5; ++i) w.knobMove(2, top - w.knobTop(2) + grab);
  w.knobRelease(2);
}

std::vector<bool> enabledButtons(Form2& w) {
  std::vector<bool> enabled;
  for (int i = 0; i < Form2::kButtonCount; ++i) enabled.push_back(w.Com(i).isEnabled());
  return enabled;
}

// One plain sentence for a person: capital first, one full stop at the end.
void expectOneSentence(const std::vector<QString>& told) {
  ASSERT_EQ(told.size(), 1u);
  const QString& s = told.front();
  EXPECT_TRUE(s.front().isUpper()) << s.toStdString();
  EXPECT_TRUE(s.endsWith('.')) << s.toStdString();
  EXPECT_EQ(s.count('.'), 1) << s.toStdString();
  EXPECT_FALSE(s.contains('\n')) << s.toStdString();
  EXPECT_TRUE(s.contains("record", Qt::CaseInsensitive)) << s.toStdString();
}

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.show(); }
  void recordOn() {
    w.ComClick(1);
    w.Command1Click();
  }
  QByteArray song() const { return fileContents(w.workingFile()); }

  WindowRig rig;
  Form2& w = rig.window();
};

// Keys 24, then 28 and 31 within one tick 35 ticks later, the volume knob
// moved to 100, then key 36 42 ticks after 31. Timer2 ticks at 10, 20, ...
// ms; the first note keeps that rhythm, every later one restarts it.
TEST_F(RecorderTest, TheExampleSongComesOutByteForByte) {
  recordOn();
  rig.advance(5);
  w.MIDi1().Play(24, 1);  // t = 5
  rig.advance(350);       // ticks 10 .. 350: 35
  w.MIDi1().Play(28, 1);  // t = 355; ticks now at 365, 375, ...
  rig.advance(1);
  w.MIDi1().Play(31, 1);  // t = 356, no tick since 28: 28 gets 0; ticks at 366, ...
  rig.advance(200);
  dragVolumeKnobTo(w, 570);
  EXPECT_EQ(w.MIDi1().Intensity(), 100);
  rig.advance(224);       // t = 780: ticks 366 .. 776, 42 of them
  w.MIDi1().Play(36, 1);
  w.ComClick(1);

  const QByteArray file = song();
  EXPECT_EQ(file.size(), 348);
  EXPECT_EQ(hex(file.left(19)), hex(freePlayHeader()));
  EXPECT_EQ(file.mid(19, 108 - 19), QByteArray(108 - 19, '\0'));
  EXPECT_EQ(hex(file), hex(exampleSong()));
  EXPECT_EQ(hex(file.mid(108, 12)), "0a 00 40 54 6f 6e 44 32 20 20 20 20");   // "@TonD" "2"
  EXPECT_EQ(hex(file.mid(20 * 12, 12)), "0a 00 40 58 69 61 59 46 61 6c 73 65");  // "@XiaY" "False"
  EXPECT_EQ(hex(file.mid(28 * 12, 12)), "0a 00 40 45 4e 44 20 30 20 20 20 20");  // "@END" "0"
  EXPECT_EQ(rig.beeps, 1);
  EXPECT_TRUE(rig.told.empty());
}

TEST_F(RecorderTest, NamingDisablesAllButLockAndRandomAndWritesNothing) {
  const QByteArray before = song();  // no working file yet
  w.ComClick(1);
  EXPECT_TRUE(w.recordingFlag());
  EXPECT_TRUE(w.Picture1().isVisible());
  EXPECT_FALSE(w.MIDi1().Enabled());
  EXPECT_FALSE(w.MIDi2().Enabled());
  EXPECT_EQ(enabledButtons(w), (std::vector<bool>{false, false, false, false, false, false, false, false, true, true}));
  EXPECT_EQ(w.Com(1).face(), ButtonFace::Normal);

  // The panel and the random player still work while the names are typed;
  // what they would record goes nowhere.
  dragVolumeKnobTo(w, 570);
  w.setComSoundsIndex(40);
  rig.random.draws = {0.0f, 0.0f, 0.5f, 0.5f};  // interval 1, key 36
  w.ComClick(9);
  rig.advance(500);
  w.ComClick(9);
  EXPECT_EQ(song(), before);

  w.Picture1().Text1().setText(QStringLiteral("月光"));
  w.Picture1().Text2().setText(QStringLiteral("我"));
  w.Command1Click();
  EXPECT_FALSE(w.Picture1().isVisible());
  EXPECT_TRUE(w.MIDi1().Enabled());
  EXPECT_TRUE(w.MIDi2().Enabled());
  EXPECT_EQ(enabledButtons(w), (std::vector<bool>{true, true, false, false, false, true, true, true, true, true}));
  EXPECT_EQ(w.Com(1).face(), ButtonFace::Lit);
  EXPECT_EQ(w.Label3().text(), QStringLiteral("月光"));
  EXPECT_EQ(w.Label9().text(), QStringLiteral("我"));
  EXPECT_EQ(w.recorder().recordCounter(), 21);

  // The settings block holds the settings as they stand at OK.
  auto block = startUpSettingsBlock();
  block[8].second = "100";
  block[9].second = "40";
  QByteArray header = QByteArray("\"\xD4\xC2\xB9\xE2\",\"\xCE\xD2\"\r\n");
  EXPECT_EQ(hex(song()), hex(songFile(header, block)));

  w.ComClick(1);
  EXPECT_FALSE(w.recordingFlag());
  EXPECT_EQ(enabledButtons(w), std::vector<bool>(10, true));
  EXPECT_EQ(w.Com(1).face(), ButtonFace::Normal);
  EXPECT_EQ(rig.beeps, 1);
  // The boxes keep what was typed for the next recording.
  EXPECT_EQ(w.Picture1().Text1().text(), QStringLiteral("月光"));
}

TEST_F(RecorderTest, StoppedRightAfterOkTheSongIsTheBlockAndTheEnd) {
  for (int stopButton : {1, 7}) {
    recordOn();
    w.ComClick(stopButton);
    auto records = startUpSettingsBlock();
    records.push_back({"@END", "0"});
    EXPECT_EQ(song().size(), 264) << stopButton;
    EXPECT_EQ(hex(song()), hex(songFile(freePlayHeader(), records))) << stopButton;
    EXPECT_FALSE(w.recordingFlag());
    EXPECT_EQ(enabledButtons(w), std::vector<bool>(10, true));
  }
  EXPECT_EQ(rig.beeps, 2);
}

TEST_F(RecorderTest, TheStopButtonEndsARecordingAsTheRecordButtonDoes) {
  QByteArray songs[2];
  int n = 0;
  for (int stopButton : {1, 7}) {
    WindowRig fresh;
    fresh.show();
    Form2& f = fresh.window();
    f.ComClick(1);
    f.Command1Click();
    fresh.advance(5);
    f.MIDi2().Play(10, 1);
    fresh.advance(120);
    f.MIDi1().Play(20, 1);
    f.ComClick(stopButton);
    EXPECT_FALSE(f.recordingFlag());
    EXPECT_EQ(f.Com(1).face(), ButtonFace::Normal);
    songs[n++] = fileContents(f.workingFile());
  }
  EXPECT_EQ(hex(songs[0]), hex(songs[1]));
  EXPECT_EQ(recordAt(songs[0], 24), "10   |12   ");
  EXPECT_EQ(recordAt(songs[0], 27), "20   |10   ");
}

TEST_F(RecorderTest, DurationsCountTicksFromStrikeToStrikeUpTo300) {
  recordOn();
  rig.advance(5);
  w.MIDi1().Play(1, 1);
  w.MIDi1().Play(2, 1);  // same moment: a chord
  struct Gap {
    int ms;
    const char* duration;  // of the note before
  } gaps[] = {{9, "0"}, {10, "1"}, {2990, "299"}, {3000, "300"}, {3500, "300"}};
  std::int16_t key = 3;
  for (const auto& g : gaps) {
    rig.advance(g.ms);
    w.MIDi1().Play(key++, 1);
  }
  w.ComClick(1);

  const QByteArray file = song();
  // 22 "@TonD" "1", 23 "@YueQ" "0", then the notes 1 to 7.
  EXPECT_EQ(recordAt(file, 24), "1    |0    ");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(recordAt(file, 25 + i), QByteArray::number(2 + i).leftJustified(5).toStdString() + "|" +
                                          QByteArray(gaps[i].duration).leftJustified(5).toStdString())
        << gaps[i].ms;
  EXPECT_EQ(recordAt(file, 30), "7    |10   ");  // the last note keeps 10
  EXPECT_EQ(recordAt(file, 31), "@END |0    ");
}

TEST_F(RecorderTest, TheFirstNoteIsPrecededByASwitchOnTheKeyboardAlreadyActive) {
  // With both keyboards alike the switch brings no setting records along.
  w.MIDi2().setInstrument(0);
  recordOn();
  w.MIDi1().Play(24, 1);
  w.MIDi1().Play(25, 1);  // a second note on the same keyboard: no switch
  w.ComClick(1);
  const QByteArray file = song();
  EXPECT_EQ(recordAt(file, 22), "@TonD|1    ");
  EXPECT_EQ(recordAt(file, 23), "24   |0    ");
  EXPECT_EQ(recordAt(file, 24), "25   |10   ");
  EXPECT_EQ(recordAt(file, 25), "@END |0    ");
}

// The settings block ends by naming MIDi1, so a setting changed on MIDi2
// before its first note is played back on MIDi1; the switch at the first
// note then gives MIDi2 the settings in which the two differ.
TEST_F(RecorderTest, ASettingBeforeTheFirstNoteFollowsTheBlocksLastSwitch) {
  w.MIDi2().Play(30, 1);
  ASSERT_EQ(&w.activeKeyboard(), &w.MIDi2());
  recordOn();
  w.SetIntensity(90);
  w.MIDi2().Play(30, 1);
  w.ComClick(1);

  const QByteArray file = song();
  EXPECT_EQ(recordAt(file, 13), "@YueQ|12   ");  // MIDi2's block comes first
  EXPECT_EQ(recordAt(file, 22), "@YinL|90   ");
  EXPECT_EQ(recordAt(file, 23), "@TonD|2    ");
  EXPECT_EQ(recordAt(file, 24), "@YueQ|12   ");
  EXPECT_EQ(recordAt(file, 25), "@YinL|90   ");
  EXPECT_EQ(recordAt(file, 26), "30   |10   ");
  EXPECT_EQ(recordAt(file, 27), "@END |0    ");

  w.SetIntensity(127);  // MIDi2 back to full volume before the playback
  rig.takeSent();
  w.ComClick(2);
  rig.advance(10);
  EXPECT_EQ(w.MIDi1().Intensity(), 90);
  EXPECT_EQ(w.MIDi2().Intensity(), 90);
  EXPECT_EQ(noteOns(rig.takeSent()), (std::vector<std::string>{"91 42 5A"}));
}

TEST_F(RecorderTest, PitchMovesAndRandomNotesAreRecordedLikeTheUsers) {
  recordOn();
  w.SetPitch(36);  // unchanged, recorded all the same
  rig.random.draws = {0.5f, 0.0f, 0.5f, 0.5f};  // interval 1, key 36
  w.ComClick(9);
  rig.advance(500);
  w.ComClick(9);
  w.ComClick(1);
  const QByteArray file = song();
  EXPECT_EQ(recordAt(file, 22), "@YinG|36   ");
  EXPECT_EQ(recordAt(file, 23), "@TonD|1    ");
  EXPECT_EQ(recordAt(file, 24), "@YueQ|0    ");
  EXPECT_EQ(recordAt(file, 25), "36   |10   ");
  EXPECT_EQ(recordAt(file, 26), "@END |0    ");
}

TEST_F(RecorderTest, TwentyChineseCharactersTakeFortyBytesOfTheHeader) {
  w.ComClick(1);
  w.Picture1().Text1().setText(QString(25, QChar(u'弹')));  // the box keeps 20
  w.Command1Click();
  w.ComClick(1);
  const QByteArray file = song();
  const QByteArray expected = "\"" + QByteArray("\xB5\xAF").repeated(20) + "\",\"\xD8\xFD\xC3\xFB\"\r\n";
  EXPECT_EQ(hex(file.left(expected.size())), hex(expected));
  EXPECT_EQ(file.at(expected.size()), '\0');
  EXPECT_EQ(file.size(), 264);
}

// ---- When the working file cannot take the song ----

TEST_F(RecorderTest, AWorkingFileThatCannotBeReplacedEndsTheRecordingAndKeepsTheOldSong) {
  struct Case {
    const char* name;
    std::function<void(const QString& folder, const QString& working)> setUp;
    std::function<void(const QString& folder)> tearDown;
  } cases[] = {
      {"read-only folder",
       [](const QString& folder, const QString& working) {
         ASSERT_TRUE(writeFile(working, exampleSong()));
         ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
       },
       [](const QString& folder) { ::chmod(QFile::encodeName(folder).constData(), 0755); }},
      {"working file is a folder",
       [](const QString&, const QString& working) { ASSERT_TRUE(QDir().mkdir(working)); },
       [](const QString&) {}},
  };
  for (const auto& c : cases) {
    WindowRig fresh;
    fresh.show();
    Form2& f = fresh.window();
    c.setUp(fresh.dataFolder(), f.workingFile());
    const QByteArray before = fileContents(f.workingFile());
    f.ComClick(1);
    {
      DroppedPermissionOverride enforced;
      ASSERT_TRUE(enforced.active());
      f.Command1Click();
      f.MIDi1().Play(24, 1);
    }
    c.tearDown(fresh.dataFolder());
    EXPECT_FALSE(f.recordingFlag()) << c.name;
    EXPECT_EQ(f.Com(1).face(), ButtonFace::Normal) << c.name;
    EXPECT_EQ(enabledButtons(f), std::vector<bool>(10, true)) << c.name;
    EXPECT_EQ(fileContents(f.workingFile()), before) << c.name;
    expectOneSentence(fresh.told);
    // The next recording can try again.
    f.ComClick(1);
    EXPECT_TRUE(f.recordingFlag()) << c.name;
  }
}

TEST_F(RecorderTest, AFullDiskEndsTheRecordingWithEveryRecordWrittenKept) {
  recordOn();
  rig.advance(5);
  w.MIDi1().Play(24, 1);  // records 22 to 24: the file is 288 bytes
  ASSERT_EQ(song().size(), 288);
  rig.advance(120);
  {
    FileSizeLimit full(288);
    ASSERT_TRUE(full.active());
    w.MIDi1().Play(28, 1);  // 24's duration fits in place, 28 does not
    w.MIDi1().Play(31, 1);
    w.SetIntensity(50);
  }
  EXPECT_FALSE(w.recordingFlag());
  EXPECT_EQ(enabledButtons(w), std::vector<bool>(10, true));
  EXPECT_EQ(w.Com(1).face(), ButtonFace::Normal);
  auto records = startUpSettingsBlock();
  records.insert(records.end(), {{"@TonD", "1"}, {"@YueQ", "0"}, {"24", "12"}});
  EXPECT_EQ(hex(song()), hex(songFile(freePlayHeader(), records)));
  expectOneSentence(rig.told);
}

TEST_F(RecorderTest, AFullDiskAtTheEndKeepsEveryNoteAndSaysSo) {
  recordOn();
  w.MIDi1().Play(24, 1);
  const QByteArray before = song();
  {
    FileSizeLimit full(before.size());
    ASSERT_TRUE(full.active());
    w.ComClick(1);
  }
  EXPECT_FALSE(w.recordingFlag());
  EXPECT_EQ(song(), before);
  expectOneSentence(rig.told);
}

}  // namespace
