// SPDX-License-Identifier: GPL-3.0-or-later
// Recording through the instrument on the manual clock: the record button, the
// song-name prompt, the strikes and panel changes as records, the note
// durations counted in ticks of the instrument's 10 ms clock timer, and what happens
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
#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"

using instrument::Instrument;
using instrument::SongNames;
using instrument::Button;
using instrument::Knob;

namespace {

using namespace testsupport;
using window::pictures::ButtonFace;

std::string hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

// The volume knob dragged so that its top comes to `top` twips (570 for 100).
void dragVolumeKnobTo(window::KnobDrags& knobs, double top) {
  const double grab = 10;
  knobs.pressed(Knob::Volume, grab);
  for (int i = 0; i < 5; ++i) knobs.moved(Knob::Volume, top - knobs.top(Knob::Volume) + grab);
  knobs.released(Knob::Volume);
}

std::vector<bool> enabledButtons(Instrument& w) {
  std::vector<bool> enabled;
  for (std::size_t i = 0; i < instrument::kButtonCount; ++i) enabled.push_back(w.buttonState(Button(i)).enabled);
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
  // The song takes the Chinese window's default names, as the songs these
  // tests compare with were recorded.
  void recordOn() {
    w.clickButton(Button::Record);
    const ScopedLanguage chinese(platform::Language::Chinese);
    w.recording().confirmSongName({});
  }
  QByteArray song() const { return fileContents(w.library().workingFile()); }

  InstrumentRig rig;
  Instrument& w = rig.instrument();
};

// Keys 24, then 28 and 31 within one tick 35 ticks later, the volume knob
// moved to 100, then key 36 42 ticks after 31. The clock timer ticks at 10, 20, ...
// ms; the first note keeps that rhythm, every later one restarts it.
TEST_F(RecorderTest, TheExampleSongComesOutByteForByte) {
  recordOn();
  rig.advance(5);
  w.lowerKeyboard().playKey(24, 1);  // t = 5
  rig.advance(350);       // ticks 10 .. 350: 35
  w.lowerKeyboard().playKey(28, 1);  // t = 355; ticks now at 365, 375, ...
  rig.advance(1);
  w.lowerKeyboard().playKey(31, 1);  // t = 356, no tick since 28: 28 gets 0; ticks at 366, ...
  rig.advance(200);
  dragVolumeKnobTo(rig.knobs(), 570);
  EXPECT_EQ(w.lowerKeyboard().velocity(), 100);
  rig.advance(224);       // t = 780: ticks 366 .. 776, 42 of them
  w.lowerKeyboard().playKey(36, 1);
  w.clickButton(Button::Record);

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
  w.clickButton(Button::Record);
  EXPECT_TRUE(w.recording().isOn());
  EXPECT_TRUE(w.recording().isAskingSongName());
  EXPECT_FALSE(w.lowerKeyboard().isEnabled());
  EXPECT_FALSE(w.upperKeyboard().isEnabled());
  EXPECT_EQ(enabledButtons(w), (std::vector<bool>{false, false, false, false, false, false, false, false, true, true}));
  EXPECT_FALSE(w.buttonState(Button::Record).lit);

  // The panel and the random player still work while the names are typed;
  // what they would record goes nowhere.
  dragVolumeKnobTo(rig.knobs(), 570);
  w.panel().selectInstrument(40);
  rig.random.draws = {0.0f, 0.0f, 0.5f, 0.5f};  // interval 1, key 36
  w.clickButton(Button::Random);
  rig.advance(500);
  w.clickButton(Button::Random);
  EXPECT_EQ(song(), before);

  w.recording().confirmSongName({QStringLiteral("月光"), QStringLiteral("我")});
  EXPECT_FALSE(w.recording().isAskingSongName());
  EXPECT_EQ(w.recording().songNames().songName, QStringLiteral("月光"));
  EXPECT_EQ(w.recording().songNames().performer, QStringLiteral("我"));
  EXPECT_TRUE(w.lowerKeyboard().isEnabled());
  EXPECT_TRUE(w.upperKeyboard().isEnabled());
  EXPECT_EQ(enabledButtons(w), (std::vector<bool>{true, true, false, false, false, true, true, true, true, true}));
  EXPECT_TRUE(w.buttonState(Button::Record).lit);
  EXPECT_EQ(w.recording().songNames().songName, QStringLiteral("月光"));
  EXPECT_EQ(w.recording().songNames().performer, QStringLiteral("我"));
  EXPECT_EQ(w.recording().recorder().lastRecordNumber(), 21);

  // The settings block holds the settings as they stand at OK.
  auto block = startUpSettingsBlock();
  block[8].second = "100";
  block[9].second = "40";
  QByteArray header = QByteArray("\"\xD4\xC2\xB9\xE2\",\"\xCE\xD2\"\r\n");
  EXPECT_EQ(hex(song()), hex(songFile(header, block)));

  w.clickButton(Button::Record);
  EXPECT_FALSE(w.recording().isOn());
  EXPECT_EQ(enabledButtons(w), std::vector<bool>(10, true));
  EXPECT_FALSE(w.buttonState(Button::Record).lit);
  EXPECT_EQ(rig.beeps, 1);
}

// A record click answered with Cancel: the recording flag, the buttons, the
// keyboards, the record button's face and the working song are as before
// the click, and that song plays.
TEST_F(RecorderTest, ACancelledPromptPutsBackWhatTheRecordClickChanged) {
  recordOn();
  w.lowerKeyboard().playKey(24, 1);
  rig.advance(100);
  w.lowerKeyboard().playKey(28, 1);
  w.clickButton(Button::Record);
  const QByteArray kept = song();
  const SongNames names = w.recording().songNames();
  w.playback().toggleLock();  // a state that differs from the start-up's
  const std::vector<bool> enabled = enabledButtons(w);

  w.clickButton(Button::Record);
  ASSERT_TRUE(w.recording().isAskingSongName());
  w.recording().cancelSongName();
  EXPECT_FALSE(w.recording().isAskingSongName());
  EXPECT_FALSE(w.recording().isOn());
  EXPECT_FALSE(w.recording().recorder().fileOpen());
  EXPECT_EQ(enabledButtons(w), enabled);
  EXPECT_TRUE(w.lowerKeyboard().isEnabled());
  EXPECT_TRUE(w.upperKeyboard().isEnabled());
  EXPECT_FALSE(w.buttonState(Button::Record).lit);
  EXPECT_TRUE(w.buttonState(Button::Lock).lit);
  EXPECT_EQ(w.recording().songNames().songName, names.songName);
  EXPECT_EQ(hex(song()), hex(kept));
  EXPECT_EQ(rig.beeps, 2);
  EXPECT_TRUE(rig.told.empty());

  // A cancel with no prompt up changes nothing.
  w.recording().cancelSongName();
  EXPECT_EQ(enabledButtons(w), enabled);

  rig.takeSent();
  w.clickButton(Button::Play);
  for (int tick = 0; tick < 100 && w.playback().player().playing(); ++tick) rig.advance(10);
  EXPECT_EQ(noteOns(rig.takeSent()), (std::vector<std::string>{"90 3C 7F", "90 40 7F"}));

  // The keys play again, and the next record click asks again.
  w.lowerKeyboard().playKey(31, 1);
  EXPECT_EQ(noteOns(rig.takeSent()), std::vector<std::string>{"90 43 7F"});
  w.clickButton(Button::Record);
  EXPECT_TRUE(w.recording().isAskingSongName());
}

TEST_F(RecorderTest, StoppedRightAfterOkTheSongIsTheBlockAndTheEnd) {
  for (int stopButton : {1, 7}) {
    recordOn();
    w.clickButton(Button(stopButton));
    auto records = startUpSettingsBlock();
    records.push_back({"@END", "0"});
    EXPECT_EQ(song().size(), 264) << stopButton;
    EXPECT_EQ(hex(song()), hex(songFile(freePlayHeader(), records))) << stopButton;
    EXPECT_FALSE(w.recording().isOn());
    EXPECT_EQ(enabledButtons(w), std::vector<bool>(10, true));
  }
  EXPECT_EQ(rig.beeps, 2);
}

TEST_F(RecorderTest, TheStopButtonEndsARecordingAsTheRecordButtonDoes) {
  QByteArray songs[2];
  int n = 0;
  for (int stopButton : {1, 7}) {
    InstrumentRig fresh;
    fresh.show();
    Instrument& f = fresh.instrument();
    f.clickButton(Button::Record);
    f.recording().confirmSongName({});
    fresh.advance(5);
    f.upperKeyboard().playKey(10, 1);
    fresh.advance(120);
    f.lowerKeyboard().playKey(20, 1);
    f.clickButton(Button(stopButton));
    EXPECT_FALSE(f.recording().isOn());
    EXPECT_FALSE(f.buttonState(Button::Record).lit);
    songs[n++] = fileContents(f.library().workingFile());
  }
  EXPECT_EQ(hex(songs[0]), hex(songs[1]));
  EXPECT_EQ(recordAt(songs[0], 24), "10   |12   ");
  EXPECT_EQ(recordAt(songs[0], 27), "20   |10   ");
}

TEST_F(RecorderTest, DurationsCountTicksFromStrikeToStrikeUpTo300) {
  recordOn();
  rig.advance(5);
  w.lowerKeyboard().playKey(1, 1);
  w.lowerKeyboard().playKey(2, 1);  // same moment: a chord
  struct Gap {
    int ms;
    const char* duration;  // of the note before
  } gaps[] = {{9, "0"}, {10, "1"}, {2990, "299"}, {3000, "300"}, {3500, "300"}};
  std::int16_t key = 3;
  for (const auto& g : gaps) {
    rig.advance(g.ms);
    w.lowerKeyboard().playKey(key++, 1);
  }
  w.clickButton(Button::Record);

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
  w.upperKeyboard().setInstrument(0);
  recordOn();
  w.lowerKeyboard().playKey(24, 1);
  w.lowerKeyboard().playKey(25, 1);  // a second note on the same keyboard: no switch
  w.clickButton(Button::Record);
  const QByteArray file = song();
  EXPECT_EQ(recordAt(file, 22), "@TonD|1    ");
  EXPECT_EQ(recordAt(file, 23), "24   |0    ");
  EXPECT_EQ(recordAt(file, 24), "25   |10   ");
  EXPECT_EQ(recordAt(file, 25), "@END |0    ");
}

// The settings block ends by naming the lower keyboard, so a setting changed on the upper keyboard
// before its first note is played back on the lower keyboard; the switch at the first
// note then gives the upper keyboard the settings in which the two differ.
TEST_F(RecorderTest, ASettingBeforeTheFirstNoteFollowsTheBlocksLastSwitch) {
  w.upperKeyboard().playKey(30, 1);
  ASSERT_EQ(&w.activeKeyboard(), &w.upperKeyboard());
  recordOn();
  w.panel().applyVelocity(90);
  w.upperKeyboard().playKey(30, 1);
  w.clickButton(Button::Record);

  const QByteArray file = song();
  EXPECT_EQ(recordAt(file, 13), "@YueQ|12   ");  // the upper keyboard's block comes first
  EXPECT_EQ(recordAt(file, 22), "@YinL|90   ");
  EXPECT_EQ(recordAt(file, 23), "@TonD|2    ");
  EXPECT_EQ(recordAt(file, 24), "@YueQ|12   ");
  EXPECT_EQ(recordAt(file, 25), "@YinL|90   ");
  EXPECT_EQ(recordAt(file, 26), "30   |10   ");
  EXPECT_EQ(recordAt(file, 27), "@END |0    ");

  w.panel().applyVelocity(127);  // the upper keyboard back to full volume before the playback
  rig.takeSent();
  w.clickButton(Button::Play);
  rig.advance(10);
  EXPECT_EQ(w.lowerKeyboard().velocity(), 90);
  EXPECT_EQ(w.upperKeyboard().velocity(), 90);
  EXPECT_EQ(noteOns(rig.takeSent()), (std::vector<std::string>{"91 42 5A"}));
}

TEST_F(RecorderTest, OctaveMovesAndRandomNotesAreRecordedLikeTheUsers) {
  recordOn();
  w.panel().applyBaseNote(36);  // unchanged, recorded all the same
  rig.random.draws = {0.5f, 0.0f, 0.5f, 0.5f};  // interval 1, key 36
  w.clickButton(Button::Random);
  rig.advance(500);
  w.clickButton(Button::Random);
  w.clickButton(Button::Record);
  const QByteArray file = song();
  EXPECT_EQ(recordAt(file, 22), "@YinG|36   ");
  EXPECT_EQ(recordAt(file, 23), "@TonD|1    ");
  EXPECT_EQ(recordAt(file, 24), "@YueQ|0    ");
  EXPECT_EQ(recordAt(file, 25), "36   |10   ");
  EXPECT_EQ(recordAt(file, 26), "@END |0    ");
}

TEST_F(RecorderTest, TwentyChineseCharactersTakeFortyBytesOfTheHeader) {
  const ScopedLanguage chinese(platform::Language::Chinese);
  w.clickButton(Button::Record);
  w.recording().confirmSongName({QString(20, QChar(u'弹')), SongNames::defaultPerformer()});  // the box keeps 20
  w.clickButton(Button::Record);
  const QByteArray file = song();
  const QByteArray expected = "\"" + QByteArray("\xB5\xAF").repeated(20) + "\",\"\xD8\xFD\xC3\xFB\"\r\n";
  EXPECT_EQ(hex(file.left(expected.size())), hex(expected));
  EXPECT_EQ(file.at(expected.size()), '\0');
  EXPECT_EQ(file.size(), 264);
}

// A name with a character code page 936 cannot hold would go into the file
// as "?": it is refused with one sentence naming the character, nothing is
// written, and the prompt waits for the name to be typed again. What the
// code page holds goes in as its own bytes.
TEST_F(RecorderTest, ANameTheSongFileCannotHoldIsRefusedAndAskedForAgain) {
  const struct {
    SongNames names;
    QString refused;
  } cases[] = {
      {{QStringLiteral("月光😀"), QStringLiteral("我")}, QStringLiteral("😀")},
      {{QStringLiteral("Mañana"), QStringLiteral("我")}, QStringLiteral("ñ")},
      {{QStringLiteral("月光"), QStringLiteral("\U00020000")}, QStringLiteral("\U00020000")},  // beyond GBK's ideographs
      {{QStringLiteral("月光"), QStringLiteral("Straße")}, QStringLiteral("ß")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused.toStdString());
    rig.told.clear();
    w.clickButton(Button::Record);
    EXPECT_FALSE(w.recording().confirmSongName(c.names));
    EXPECT_TRUE(w.recording().isAskingSongName());
    EXPECT_FALSE(w.recording().recorder().fileOpen());
    EXPECT_FALSE(w.buttonState(Button::Close).enabled) << "the buttons still wait for the answer";
    ASSERT_EQ(rig.told.size(), 1u);
    EXPECT_TRUE(rig.told.front().contains(c.refused)) << rig.told.front().toStdString();
    EXPECT_TRUE(rig.told.front().contains("GBK"));
    EXPECT_TRUE(rig.told.front().endsWith('.'));

    EXPECT_TRUE(w.recording().confirmSongName({QStringLiteral("€é"), QStringLiteral("Ω")}));
    EXPECT_TRUE(w.recording().isOn());
    w.clickButton(Button::Record);
    EXPECT_EQ(hex(song().left(12)), hex(QByteArray("\"\x80\xA8\xA6\",\"\xA6\xB8\"\r\n")));
    EXPECT_EQ(rig.told.size(), 1u);
  }
  const ScopedLanguage chinese(platform::Language::Chinese);
  rig.told.clear();
  w.clickButton(Button::Record);
  EXPECT_FALSE(w.recording().confirmSongName({QStringLiteral("月光"), QStringLiteral("我😀")}));
  ASSERT_EQ(rig.told.size(), 1u);
  EXPECT_TRUE(rig.told.front().startsWith(QStringLiteral("演奏者"))) << rig.told.front().toStdString();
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
    InstrumentRig fresh;
    fresh.show();
    Instrument& f = fresh.instrument();
    c.setUp(fresh.dataFolder(), f.library().workingFile());
    const QByteArray before = fileContents(f.library().workingFile());
    f.clickButton(Button::Record);
    {
      DroppedPermissionOverride enforced;
      ASSERT_TRUE(enforced.active());
      f.recording().confirmSongName({});
      f.lowerKeyboard().playKey(24, 1);
    }
    c.tearDown(fresh.dataFolder());
    EXPECT_FALSE(f.recording().isOn()) << c.name;
    EXPECT_FALSE(f.buttonState(Button::Record).lit) << c.name;
    EXPECT_EQ(enabledButtons(f), std::vector<bool>(10, true)) << c.name;
    EXPECT_EQ(fileContents(f.library().workingFile()), before) << c.name;
    expectOneSentence(fresh.told);
    // The next recording can try again.
    f.clickButton(Button::Record);
    EXPECT_TRUE(f.recording().isOn()) << c.name;
  }
}

TEST_F(RecorderTest, AFullDiskEndsTheRecordingWithEveryRecordWrittenKept) {
  recordOn();
  rig.advance(5);
  w.lowerKeyboard().playKey(24, 1);  // records 22 to 24: the file is 288 bytes
  ASSERT_EQ(song().size(), 288);
  rig.advance(120);
  {
    FileSizeLimit full(288);
    ASSERT_TRUE(full.active());
    w.lowerKeyboard().playKey(28, 1);  // 24's duration fits in place, 28 does not
    w.lowerKeyboard().playKey(31, 1);
    w.panel().applyVelocity(50);
  }
  EXPECT_FALSE(w.recording().isOn());
  EXPECT_EQ(enabledButtons(w), std::vector<bool>(10, true));
  EXPECT_FALSE(w.buttonState(Button::Record).lit);
  auto records = startUpSettingsBlock();
  records.insert(records.end(), {{"@TonD", "1"}, {"@YueQ", "0"}, {"24", "12"}});
  EXPECT_EQ(hex(song()), hex(songFile(freePlayHeader(), records)));
  expectOneSentence(rig.told);
}

TEST_F(RecorderTest, AFullDiskAtTheEndKeepsEveryNoteAndSaysSo) {
  recordOn();
  w.lowerKeyboard().playKey(24, 1);
  const QByteArray before = song();
  {
    FileSizeLimit full(before.size());
    ASSERT_TRUE(full.active());
    w.clickButton(Button::Record);
  }
  EXPECT_FALSE(w.recording().isOn());
  EXPECT_EQ(song(), before);
  expectOneSentence(rig.told);
}

}  // namespace
