// Start-up of the main window, seen from outside: the MIDI it sends, in
// order, and how the panel stands once the window is shown.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "support/WindowRig.h"
#include "window/PictureButton.h"

using Bytes = std::vector<std::string>;

TEST(WindowStartUp, SendsEachKeyboardsProgramChangeThenTheFirstShownOne) {
  WindowRig rig;
  // The instrument list's click at start-up goes into a closed output; each
  // StartMIDi sends its keyboard's program change on the output it opened.
  EXPECT_EQ(rig.takeSent(), (Bytes{"B0 00 00", "C0 00 00", "B1 00 00", "C1 0C 00"}));
  rig.show();
  EXPECT_EQ(rig.takeSent(), (Bytes{"B0 00 00", "C0 00 00"}));
}

TEST(WindowStartUp, PanelFollowsTheLowerKeyboardAfterFirstShow) {
  WindowRig rig;
  rig.show();
  Form2& w = rig.window();
  EXPECT_EQ(&w.activeKeyboard(), &w.MIDi1());
  EXPECT_EQ(w.windowTitle(), "Tastiva");
  EXPECT_EQ(w.ComDevies().currentIndex(), 0);
  EXPECT_EQ(w.ComSounds().currentIndex(), 0);
  EXPECT_EQ(w.MIDi1().Instrument(), 0);
  EXPECT_EQ(w.MIDi2().Instrument(), 12);
  EXPECT_EQ(w.MIDi2().Channel(), 1);
  EXPECT_EQ(w.MIDi1().KeyBoardBlock(), 1);
  EXPECT_EQ(w.MIDi2().KeyBoardBlock(), 2);
  EXPECT_FALSE(w.MIDi2().Logo());
  EXPECT_TRUE(w.MIDi1().Logo());
  EXPECT_DOUBLE_EQ(w.knobTop(1), 600);
  EXPECT_DOUBLE_EQ(w.knobTop(2), 360);
  EXPECT_EQ(w.Com(6).face(), pictures::ButtonFace::Normal);
  EXPECT_EQ(w.focusWidget(), &w.Com(0));
  EXPECT_EQ(w.Label3().text(), QStringLiteral("自由弹奏"));
  EXPECT_EQ(w.Label9().text(), QStringLiteral("佚名"));
  EXPECT_EQ(w.Text3().text(), "100");
  EXPECT_TRUE(w.MIDi1().Started() && w.MIDi2().Started());
  EXPECT_EQ(w.size(), QSize(785, 334));
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(QFileInfo(rig.dataFolder() + "Music").isDir());
}

TEST(WindowStartUp, ListsHoldTheirExactEntries) {
  WindowRig rig;
  Form2& w = rig.window();
  ASSERT_EQ(w.ComDevies().count(), 12);
  EXPECT_EQ(w.ComDevies().itemText(0), QStringLiteral("C     调"));
  EXPECT_EQ(w.ComDevies().itemText(1), QStringLiteral("C#    调"));
  EXPECT_EQ(w.ComDevies().itemText(11), QStringLiteral("B     调"));
  ASSERT_EQ(w.ComSounds().count(), 128);
  EXPECT_EQ(w.ComSounds().itemText(0), QStringLiteral("平台钢琴"));
  EXPECT_EQ(w.ComSounds().itemText(4), QStringLiteral("电钢琴 1"));
  EXPECT_EQ(w.ComSounds().itemText(52), QStringLiteral("（啊）诗歌"));
  EXPECT_EQ(w.ComSounds().itemText(3), w.ComSounds().itemText(112));
  EXPECT_EQ(w.ComSounds().itemText(127), QStringLiteral("模拟声-枪声"));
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
  EXPECT_TRUE(QFileInfo(folder + "Music").isFile());
  EXPECT_TRUE(withFile.window().MIDi1().Started());

  // A data folder that cannot be made (its parent is a file).
  WindowRig unmakeable({}, folder + "Music/inside/");
  unmakeable.show();
  EXPECT_TRUE(unmakeable.window().MIDi2().Started());
}
