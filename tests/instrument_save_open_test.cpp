// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the working file under a chosen name and opening a saved song over
// it, through the injected dialogs; and the system dialog as it is shown.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/DroppedPermissionOverride.h"
#include "support/SongBytes.h"
#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"
#include "window/SystemFileDialogs.h"

using instrument::Instrument;
using instrument::SongNames;
using instrument::Button;

namespace {

using namespace testsupport;

// The two leading blanks are part of the string the window hands to its dialogs, so the
// comparisons with `rig.dialogs.filter` need them; the real dialog, tested at the end, shows the
// text without them.
const QString kFilter = QStringLiteral("  *.kzl(KZ音乐文件 ) (*.kzl)");

// Member order matters here: `chinese` is constructed before `rig`, so the language is set when
// the instrument is built, and `w` refers into `rig`, so it has to come after it.
class SaveOpenTest : public ::testing::Test {
 protected:
  // The song names and the song filter of the Chinese window.
  const ScopedLanguage chinese{platform::Language::Chinese};
  void SetUp() override {
    rig.show();
    // Ends with a slash so that tests can append a bare file name. The dialogs are given the same
    // folder without the slash.
    music = rig.dataFolder() + "Music/";
  }
  // A short song on the lower keyboard: key 24, then the end.
  QByteArray shortSong(const QByteArray& header) {
    // A duration counts ticks of 10 ms, so the 5 after key 24 leaves 50 ms between the strike and
    // the end record.
    return songFile(header, {{"@TonD", "1"}, {"24", "5"}, {"@END", "0"}});
  }
  // The answer has to be in place before the click, because the injected dialog replies with it
  // during the click. `std::nullopt` stands for a cancelled dialog.
  void save(const std::optional<QString>& answer) {
    rig.dialogs.answer = answer;
    w.clickButton(Button::Save);
  }
  void open(const std::optional<QString>& answer) {
    rig.dialogs.answer = answer;
    // Drops the messages sent so far, so that the next `tick()` reports notes struck after the
    // opening and none from earlier.
    rig.takeSent();
    w.clickButton(Button::Open);
  }
  // Moves virtual time on by one 10 ms tick and returns the note-ons sent in it as hex text, such
  // as "90 3C 7F".
  std::vector<std::string> tick() {
    rig.advance(10);
    return noteOns(rig.takeSent());
  }

  InstrumentRig rig;
  Instrument& w = rig.instrument();
  QString music;
};

TEST_F(SaveOpenTest, SaveProposesTheSongNameWithoutBlanksAtItsEndsOrSeparators) {
  // `label` is the song name as confirmed, `proposed` what the save dialog should be offered. In
  // "../a/b\c" both kinds of slash go and the dots stay, giving "..abc"; a blank inside a name
  // stays too.
  struct Case {
    QString label;
    QString proposed;
  } cases[] = {
      {QStringLiteral("自由弹奏"), QStringLiteral("自由弹奏")},
      {QStringLiteral("  月光 曲  "), QStringLiteral("月光 曲")},
      {QStringLiteral("\t月光\t"), QStringLiteral("\t月光\t")},  // only blanks are taken off
      {QStringLiteral("../a/b\\c"), QStringLiteral("..abc")},
      {QStringLiteral("   "), QString()},
  };
  for (const auto& c : cases) {
    w.recording().confirmSongName({c.label, SongNames::defaultPerformer()});
    // Cancelling keeps the cases independent: the proposal is recorded by the dialog, and no file
    // is written.
    save(std::nullopt);
    EXPECT_EQ(rig.dialogs.proposedName, c.proposed) << c.label.toStdString();
    EXPECT_EQ(rig.dialogs.folder, rig.dataFolder() + "Music");
    EXPECT_EQ(rig.dialogs.filter, kFilter);
  }
  // One dialog for each of the five cases, although no song has been recorded or opened in this
  // test: the name is asked for before a missing working file matters.
  EXPECT_EQ(rig.dialogs.saves, 5);
}

TEST_F(SaveOpenTest, SaveCopiesTheWorkingFileUnderTheChosenNameReplacingAnyFile) {
  // The first click starts the recording, confirming the name panel lets it run, and the second
  // click ends it. The key has to be played between the confirmation and that second click to be
  // recorded.
  w.clickButton(Button::Record);
  w.recording().confirmSongName({});
  w.lowerKeyboard().playKey(24, 1);
  w.clickButton(Button::Record);
  const QByteArray recorded = fileContents(w.library().workingFile());

  save(music + QStringLiteral("自由弹奏"));  // no extension is added
  EXPECT_EQ(fileContents(music + QStringLiteral("自由弹奏")), recorded);
  EXPECT_FALSE(QFileInfo::exists(music + QStringLiteral("自由弹奏.kzl")));

  // The old file is far longer than a recording of one key, so a copy that wrote over its
  // beginning without cutting it off would leave a tail of 'x' and fail the comparison.
  ASSERT_TRUE(writeFile(music + "old.kzl", QByteArray(5000, 'x')));
  save(music + "old.kzl");
  EXPECT_EQ(fileContents(music + "old.kzl"), recorded);
  // Saving copies and does not move: the working file is still there for the next save or
  // playback.
  EXPECT_EQ(fileContents(w.library().workingFile()), recorded);
  EXPECT_TRUE(rig.told.empty());
}

TEST_F(SaveOpenTest, SaveDoesNothingWhenCancelledPlayingOrWithoutASong) {
  save(music + "nothing-yet");  // no working file
  EXPECT_FALSE(QFileInfo::exists(music + "nothing-yet"));

  ASSERT_TRUE(writeFile(w.library().workingFile(), exampleSong()));
  save(std::nullopt);
  // The working file lies outside the music folder, so an empty listing proves that the cancelled
  // save created nothing.
  EXPECT_EQ(QDir(music).entryList(QDir::Files), QStringList());

  w.clickButton(Button::Play);
  save(music + "while-playing");
  EXPECT_FALSE(QFileInfo::exists(music + "while-playing"));
  EXPECT_TRUE(w.playback().player().playing());

  // Over the working file itself, into a folder, into a missing folder.
  w.clickButton(Button::Stop);
  // Playback was stopped first, so here the target itself must be what prevents the copy. For the
  // working file as its own target, the check is that its content survives.
  for (const QString& target : {w.library().workingFile(), music, music + "missing/song"}) {
    save(target);
    EXPECT_EQ(fileContents(w.library().workingFile()), exampleSong()) << target.toStdString();
  }
  EXPECT_TRUE(QFileInfo(music).isDir());
  EXPECT_FALSE(QFileInfo::exists(music + "missing"));
  EXPECT_TRUE(rig.told.empty());
}

TEST_F(SaveOpenTest, OpenShowsTheSongsNamesAndPlaysItFromRecordTen) {
  // The file is called "moon" while its header says "月光", which lets the checks below tell the
  // file name from the song name.
  const QString saved = music + "moon.kzl";
  // The names are stored as GBK, two bytes a character: D4 C2 is 月 and B9 E2 is 光.
  ASSERT_TRUE(writeFile(saved, shortSong("\"\xD4\xC2\xB9\xE2\",\"\xCE\xD2\"\r\n")));  // "月光","我"
  // A different song is already in the working file, so the comparison after opening shows a real
  // replacement.
  ASSERT_TRUE(writeFile(w.library().workingFile(), exampleSong()));
  open(saved);
  EXPECT_EQ(fileContents(w.library().workingFile()), fileContents(saved));
  EXPECT_EQ(w.recording().songNames().songName, QStringLiteral("月光"));
  EXPECT_EQ(w.recording().songNames().performer, QStringLiteral("我"));
  EXPECT_EQ(rig.dialogs.folder, rig.dataFolder() + "Music");
  EXPECT_EQ(rig.dialogs.filter, kFilter);
  EXPECT_TRUE(w.playback().player().playing());
  EXPECT_FALSE(w.buttonState(Button::Record).enabled);
  // Song key 24 sounds as MIDI note 24 + 36 = 60, hex 3C. It comes in the first tick, so the
  // "@TonD" record before it costs no time. Records are 12 bytes and notes start after 108 bytes,
  // which is nine records, hence "record ten".
  EXPECT_EQ(tick(), (std::vector<std::string>{"90 3C 7F"}));
  // The note's 5 ticks run out here and the end record stops the playback without a click on Stop.
  for (int t = 0; t < 5; ++t) tick();
  EXPECT_FALSE(w.playback().player().playing());

  // The open dialog proposes the file chosen last; a later save copies the
  // opened song.
  open(std::nullopt);
  EXPECT_EQ(rig.dialogs.proposedName, saved);
  save(music + "copy");
  // The save dialog proposes the name read from the song's header, not "moon" from the path it was
  // opened from.
  EXPECT_EQ(rig.dialogs.proposedName, QStringLiteral("月光"));
  EXPECT_EQ(fileContents(music + "copy"), fileContents(saved));
}

TEST_F(SaveOpenTest, OpenThatCannotCopyChangesNothing) {
  ASSERT_TRUE(writeFile(w.library().workingFile(), exampleSong()));
  // Opening a pipe for reading blocks until someone writes to it, and nobody does here. An attempt
  // to read it would hang the test.
  const QString fifo = music + "pipe";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  // A symbolic link has another path but leads to the same file, so comparing path texts would not
  // reveal that source and target are one.
  const QString link = music + "link-to-working";
  ASSERT_TRUE(QFile::link(w.library().workingFile(), link));
  // A name that differs from the one in the example song, so that names reread from the working
  // file would show up as a change.
  w.recording().confirmSongName({QStringLiteral("before"), SongNames::defaultPerformer()});
  // The empty string stands for a cancelled dialog and is turned into `std::nullopt` below.
  // "/dev/zero" can be read without end, so copying it would never finish.
  for (const QString& chosen : {QString(), QStringLiteral("/dev/zero"), fifo, music, music + "missing.kzl",
                                w.library().workingFile(), link}) {
    // Measures real time, unlike the rig's virtual clock: a blocked or endless read would not move
    // the virtual one.
    QElapsedTimer took;
    took.start();
    if (chosen.isEmpty())
      open(std::nullopt);
    else
      open(chosen);
    EXPECT_LT(took.elapsed(), 2000) << chosen.toStdString();
    EXPECT_EQ(fileContents(w.library().workingFile()), exampleSong()) << chosen.toStdString();
    EXPECT_EQ(w.recording().songNames().songName, "before") << chosen.toStdString();
    // A refused opening must not start the song that is still in the working file.
    EXPECT_FALSE(w.playback().player().playing()) << chosen.toStdString();
  }
  // Seven choices, seven dialogs: the refusals come after the dialog has answered.
  EXPECT_EQ(rig.dialogs.opens, 7);
}

// What the view is told when a copy is not made, for each cause.
TEST_F(SaveOpenTest, ACopyNotMadeSaysWhy) {
  using instrument::SongFileError;
  // Calls the instrument directly, without button or dialog, because the cause is visible in the
  // return value.
  EXPECT_EQ(w.saveSong(music + "nothing-yet"), SongFileError::NoWorkingFile);
  EXPECT_FALSE(QFileInfo::exists(music + "nothing-yet"));

  ASSERT_TRUE(writeFile(w.library().workingFile(), exampleSong()));
  const QString fifo = music + "pipe";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  const QString link = music + "link-to-working";
  ASSERT_TRUE(QFile::link(w.library().workingFile(), link));
  // A folder exists but is not a regular file, whereas a missing path has no kind to judge and
  // ends as `CannotRead`.
  const struct {
    QString path;
    SongFileError error;
  } opens[] = {
      {QStringLiteral("/dev/zero"), SongFileError::NotARegularFile}, {fifo, SongFileError::NotARegularFile},
      {music, SongFileError::NotARegularFile},   {music + "missing.kzl", SongFileError::CannotRead},
      {w.library().workingFile(), SongFileError::SameFile}, {link, SongFileError::SameFile},
  };
  for (const auto& c : opens) EXPECT_EQ(w.openSong(c.path), c.error) << c.path.toStdString();
  EXPECT_EQ(w.saveSong(w.library().workingFile()), SongFileError::SameFile);
  EXPECT_EQ(w.saveSong(music + "no-such-folder/song.kzl"), SongFileError::CannotWrite);

  // A song that could be opened at any other time, which leaves the running playback as the one
  // reason to refuse it.
  ASSERT_TRUE(writeFile(music + "other", shortSong("\"x\",\"y\"\r\n")));
  w.clickButton(Button::Play);
  ASSERT_TRUE(w.playback().player().playing());
  EXPECT_EQ(w.saveSong(music + "during"), SongFileError::PlaybackRunning);
  EXPECT_EQ(w.openSong(music + "other"), SongFileError::PlaybackRunning);
  w.clickButton(Button::Stop);
  // The same kind of save that was refused during playback succeeds once it is stopped, so the
  // refusal leaves nothing locked.
  EXPECT_EQ(w.saveSong(music + "after"), SongFileError::None);
  EXPECT_EQ(fileContents(music + "after"), exampleSong());
  EXPECT_EQ(fileContents(w.library().workingFile()), exampleSong());
}

TEST_F(SaveOpenTest, OpenDuringAPlaybackReplacesNothing) {
  ASSERT_TRUE(writeFile(music + "other", shortSong("\"x\",\"y\"\r\n")));
  ASSERT_TRUE(writeFile(w.library().workingFile(), exampleSong()));
  w.clickButton(Button::Play);
  open(music + "other");
  EXPECT_EQ(fileContents(w.library().workingFile()), exampleSong());
  EXPECT_EQ(w.recording().songNames().songName, QStringLiteral("自由弹奏"));
  EXPECT_TRUE(w.playback().player().playing());
  EXPECT_EQ(tick(), (std::vector<std::string>{"90 3C 7F"}));  // the example goes on
}

TEST_F(SaveOpenTest, AFailedCopyLeavesTheWorkingFileAsItWas) {
  ASSERT_TRUE(writeFile(w.library().workingFile(), exampleSong()));
  const QString unreadable = music + "unreadable";
  ASSERT_TRUE(writeFile(unreadable, shortSong("\"u\",\"v\"\r\n")));
  ASSERT_EQ(::chmod(QFile::encodeName(unreadable).constData(), 0), 0);
  const QString other = music + "other";
  ASSERT_TRUE(writeFile(other, shortSong("\"o\",\"p\"\r\n")));
  const QByteArray folder = QFile::encodeName(rig.dataFolder());
  {
    // A process with the right to override permissions, such as root, ignores mode bits, and the
    // `chmod` calls would then prevent nothing. The bits are enforced until this block ends, and
    // the assertion below stops the test if they are not.
    DroppedPermissionOverride enforced;
    ASSERT_TRUE(enforced.active());
    open(unreadable);
    EXPECT_EQ(fileContents(w.library().workingFile()), exampleSong());
    // A data folder that takes no new file: the working file cannot be replaced.
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    open(other);
    ::chmod(folder.constData(), 0755);
  }
  EXPECT_EQ(fileContents(w.library().workingFile()), exampleSong());
  EXPECT_EQ(w.recording().songNames().songName, QStringLiteral("自由弹奏"));
  EXPECT_FALSE(w.playback().player().playing());
  // Hidden files are listed too, so a temporary file left behind by either failed copy would be
  // found.
  EXPECT_EQ(QDir(rig.dataFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{"~Mid.Dat"});
  EXPECT_TRUE(rig.told.empty());
}

// Any file may be opened: it replaces the working file, its first line gives
// the names it has, and it plays if both could be read. The playback ends
// by itself.
TEST_F(SaveOpenTest, AnyFileOpenedAsASongPlaysOrEnds) {
  // An empty `songName` or `performer` means that the first line does not yield it; the default
  // name is then expected, and no playback. "just text" gives a song name but no performer, so it
  // is shown and does not play.
  struct Case {
    const char* name;
    QByteArray file;
    std::optional<QString> songName;
    std::optional<QString> performer;
  } cases[] = {
      {"empty", {}, {}, {}},
      {"a line without a comma", QByteArray("just text\r\n") + QByteArray(200, 'z'), QStringLiteral("just text"), {}},
      {"a double quote in a name", shortSong("\"say \"hi\"\",\"me\"\r\n"), QStringLiteral("say \"hi\""),
       QStringLiteral("me")},
      {"unquoted fields", shortSong(" a , b \r\n"), QStringLiteral("a"), QStringLiteral("b")},
      {"truncated song", exampleSong().left(250), QStringLiteral("自由弹奏"), QStringLiteral("佚名")},
      {"huge numbers", songFile(freePlayHeader(), {{"@TonD", "1"}, {"99999", "1"}, {"24", "5"}}),
       QStringLiteral("自由弹奏"), QStringLiteral("佚名")},
      {"bytes without a line end", QByteArray("\"a\",\"b\"") + QByteArray(3000, '\x01'), QStringLiteral("a"),
       QStringLiteral("b")},
  };
  for (const auto& c : cases) {
    // A new instrument for each case, since names or a playback left from the case before could
    // hide a wrong result.
    InstrumentRig fresh;
    fresh.show();
    Instrument& f = fresh.instrument();
    const QString chosen = fresh.dataFolder() + "Music/chosen";
    ASSERT_TRUE(writeFile(chosen, c.file));
    fresh.dialogs.answer = chosen;
    f.clickButton(Button::Open);
    EXPECT_EQ(fileContents(f.library().workingFile()), c.file) << c.name;
    EXPECT_EQ(f.recording().songNames().songName, c.songName.value_or(QStringLiteral("自由弹奏"))) << c.name;
    EXPECT_EQ(f.recording().songNames().performer, c.performer.value_or(QStringLiteral("佚名"))) << c.name;
    EXPECT_EQ(f.playback().player().playing(), c.songName && c.performer) << c.name;
    // Gives the song up to 1000 ticks, 10 s of virtual time, to end. The bound turns a playback
    // that never ends into a failed check instead of a hanging test.
    for (int t = 0; t < 1000 && f.playback().player().playing(); ++t) fresh.advance(10);
    EXPECT_FALSE(f.playback().player().playing()) << c.name;
    // The end of playback must also give back the controls it had locked.
    EXPECT_TRUE(f.lowerKeyboard().isEnabled() && f.buttonState(Button::Record).enabled) << c.name;
  }
}

// The real dialog: the song filter's description, the music folder, the
// proposed name; closing it without a choice answers nothing.
TEST(SystemFileDialogs, ShowTheSongFilterAndAnswerACancelWithNothing) {
  QTemporaryDir temp;
  // The callback captures these locals by reference, so the dialog has to be closed before the
  // test returns. The counter shows that closing answers exactly once.
  int answers = 0;
  // Starts with a value, so that an answer of nothing can be told from no answer at all.
  std::optional<QString> answer = QStringLiteral("unset");
  window::systemFileDialogs().askSaveName(QStringLiteral("保存音乐"), temp.path(), QStringLiteral("月光"),
                                            kFilter, [&](std::optional<QString> path) {
                                              ++answers;
                                              answer = path;
                                            });
  QFileDialog* dialog = nullptr;
  // `askSaveName` returns while the dialog is still open, so the test has to look for it among the
  // top-level windows.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<QFileDialog*>(widget)) dialog = found;
  ASSERT_NE(dialog, nullptr);
  // These are the object names Qt gives the parts of its own file dialog; a native system dialog
  // would have no such children.
  auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 1);
  // Qt trims the blanks in front of a filter.
  EXPECT_EQ(types->itemText(0), QStringLiteral("*.kzl(KZ音乐文件 )"));
  EXPECT_EQ(dialog->directory().absolutePath(), QDir(temp.path()).absolutePath());
  // With a default suffix Qt would complete the typed name, but the chosen name is to be used
  // without an added extension.
  EXPECT_EQ(dialog->defaultSuffix(), QString());
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("月光"));
  // Rejecting is what Cancel does. The callback must have run by the time this returns, as no
  // event loop is run before the checks.
  dialog->reject();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(answer, std::nullopt);
}

}  // namespace
