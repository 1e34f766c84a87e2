// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the main window, seen from outside: the MIDI it sends, in
// order, and how the panel stands once the window is shown.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"
#include "window/KnobWidget.h"
#include "window/PictureButton.h"
#include "window/SoundPanel.h"

using instrument::Button;
using instrument::Knob;

using Bytes = std::vector<std::string>;

// B0 and C0 are bank select and program change on channel 0, B1 and C1 the same on channel 1. 0C
// is program 12, the upper keyboard's instrument. A program change has a single data byte, so the
// last 00 carries nothing.
TEST(WindowStartUp, SendsEachKeyboardsProgramChangeThenTheFirstShownOne) {
  WindowRig rig;
  // The instrument list's click at start-up goes into a closed output; each
  // start sends its keyboard's program change on the output it opened.
  EXPECT_EQ(rig.takeSent(), (Bytes{"B0 00 00", "C0 00 00", "B1 00 00", "C1 0C 00"}));
  rig.show();
  // takeSent also empties what it returns, so this sees only what the first showing sent: the
  // lower keyboard's bank and program once more, nothing for the upper one.
  EXPECT_EQ(rig.takeSent(), (Bytes{"B0 00 00", "C0 00 00"}));
}

TEST(WindowStartUp, PanelFollowsTheLowerKeyboardAfterFirstShow) {
  // Set before the rig is built, because the names checked below are the Chinese defaults.
  const ScopedLanguage chinese(platform::Language::Chinese);
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  instrument::Instrument& m = rig.instrument();
  // Addresses are compared: the active keyboard must be the lower one itself, not one with equal
  // settings.
  EXPECT_EQ(&m.activeKeyboard(), &m.lowerKeyboard());
  EXPECT_EQ(w.windowTitle(), "Tastiva");
  // The panel's state and the lists on screen are checked separately, since either could be right
  // while the other lags behind.
  EXPECT_EQ(m.panel().state().transposeChoice, 0);
  EXPECT_EQ(m.panel().state().instrumentChoice, 0);
  EXPECT_EQ(w.soundPanel().transposeList().currentIndex(), 0);
  EXPECT_EQ(w.soundPanel().instrumentList().currentIndex(), 0);
  EXPECT_EQ(m.lowerKeyboard().instrument(), 0);
  EXPECT_EQ(m.upperKeyboard().instrument(), 12);
  EXPECT_EQ(m.upperKeyboard().channel(), 1);
  EXPECT_EQ(m.lowerKeyboard().computerKeyBlock(), keyboard::ComputerKeyBlock::Main);
  EXPECT_EQ(m.upperKeyboard().computerKeyBlock(), keyboard::ComputerKeyBlock::Keypad);
  EXPECT_FALSE(m.upperKeyboard().showKeyNames());
  EXPECT_TRUE(m.lowerKeyboard().showKeyNames());
  EXPECT_EQ(m.panel().state().baseNote, 36);
  EXPECT_EQ(m.panel().state().velocity, 128);  // the volume knob at its top
  // At 15 twips to the pixel, 600 becomes 40 and 360 becomes 24.
  EXPECT_EQ(w.soundPanel().knob(Knob::Octave).y(), 40);  // 600 twips
  EXPECT_EQ(w.soundPanel().knob(Knob::Volume).y(), 24);  // 360 twips
  EXPECT_EQ(w.button(Button::AutoMute).face(), window::pictures::ButtonFace::Normal);
  EXPECT_EQ(w.focusWidget(), &w) << "the focus rests on the window, where Return presses nothing";
  EXPECT_EQ(m.recording().songNames().songName, QStringLiteral("自由弹奏"));
  EXPECT_EQ(m.recording().songNames().performer, QStringLiteral("佚名"));
  EXPECT_EQ(w.songNameLabel().text(), QStringLiteral("自由弹奏"));
  EXPECT_EQ(w.performerLabel().text(), QStringLiteral("佚名"));
  EXPECT_EQ(w.soundPanel().noteLengthBox().text(), "100");
  EXPECT_TRUE(m.lowerKeyboard().isStarted() && m.upperKeyboard().isStarted());
  EXPECT_EQ(w.size(), QSize(785, 334));
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  // Start-up makes this folder inside the data folder; the rig's folder path ends with a slash, so
  // the name is simply appended.
  EXPECT_TRUE(QFileInfo(rig.dataFolder() + "Music").isDir());
}

TEST(WindowStartUp, ListsHoldTheirExactEntries) {
  const ScopedLanguage chinese(platform::Language::Chinese);
  WindowRig rig;
  window::MainWindow& w = rig.window();
  ASSERT_EQ(w.soundPanel().transposeList().count(), 12);
  // The spaces between the key and its suffix are part of the entry, and C# has one fewer than C,
  // so the texts are compared exactly.
  EXPECT_EQ(w.soundPanel().transposeList().itemText(0), QStringLiteral("C     调"));
  EXPECT_EQ(w.soundPanel().transposeList().itemText(1), QStringLiteral("C#    调"));
  EXPECT_EQ(w.soundPanel().transposeList().itemText(11), QStringLiteral("B     调"));
  ASSERT_EQ(w.soundPanel().instrumentList().count(), 128);
  EXPECT_EQ(w.soundPanel().instrumentList().itemText(0), QStringLiteral("平台钢琴"));
  EXPECT_EQ(w.soundPanel().instrumentList().itemText(4), QStringLiteral("电钢琴 1"));
  EXPECT_EQ(w.soundPanel().instrumentList().itemText(52), QStringLiteral("（啊）诗歌"));
  // Two instruments share one name, so an entry's text cannot identify an instrument; its index
  // has to.
  EXPECT_EQ(w.soundPanel().instrumentList().itemText(3), w.soundPanel().instrumentList().itemText(112));
  EXPECT_EQ(w.soundPanel().instrumentList().itemText(127), QStringLiteral("模拟声-枪声"));
}

TEST(WindowStartUp, GoesOnWhenTheDataFolderIsUnusable) {
  QTemporaryDir temp;
  // "Music" is a file: no folder can be made, start-up goes on.
  const QString folder = temp.path() + "/data/";
  QDir().mkpath(folder);
  QFile music(folder + "Music");
  ASSERT_TRUE(music.open(QIODevice::WriteOnly));
  music.close();
  WindowRig withFile({}, folder);
  withFile.show();
  // The file in the way is left as it was, neither replaced by a folder nor removed, and the
  // keyboards start all the same.
  EXPECT_TRUE(QFileInfo(folder + "Music").isFile());
  EXPECT_TRUE(withFile.instrument().lowerKeyboard().isStarted());

  // A data folder that cannot be made (its parent is a file).
  WindowRig unmakeable({}, folder + "Music/inside/");
  unmakeable.show();
  EXPECT_TRUE(unmakeable.instrument().upperKeyboard().isStarted());
}
