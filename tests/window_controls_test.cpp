// The window's own controls: picture buttons, window drag, link label, clock.
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <QFile>

#include "support/WindowRig.h"
#include "window/PictureButton.h"

using pictures::ButtonFace;

TEST(PictureButtons, PressedWhileHeldNormalOnReleaseClickOnlyForLeftInside) {
  WindowRig rig;
  rig.show();
  Form2& w = rig.window();
  PictureButton& autoMute = w.Com(6);
  QTest::mousePress(&autoMute, Qt::RightButton);
  EXPECT_EQ(autoMute.face(), ButtonFace::Pressed);
  QTest::mouseRelease(&autoMute, Qt::RightButton);
  EXPECT_EQ(autoMute.face(), ButtonFace::Normal);
  EXPECT_FALSE(w.MIDi1().Silencer());  // no click action

  // Left press released outside: no click, normal face.
  QTest::mousePress(&autoMute, Qt::LeftButton);
  QTest::mouseRelease(&autoMute, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_EQ(autoMute.face(), ButtonFace::Normal);
  EXPECT_FALSE(w.MIDi1().Silencer());

  // A click: the action's lit face has the last word.
  QTest::mouseClick(&autoMute, Qt::LeftButton);
  EXPECT_TRUE(w.MIDi1().Silencer());
  EXPECT_EQ(autoMute.face(), ButtonFace::Lit);

  autoMute.setEnabled(false);
  QTest::mouseClick(&autoMute, Qt::LeftButton);
  EXPECT_TRUE(w.MIDi1().Silencer());
  EXPECT_EQ(autoMute.face(), ButtonFace::Lit);
}

TEST(WindowDrag, EveryThirdMoveActsAndAPressOnAnEdgeDoesNotDrag) {
  WindowRig rig;
  rig.show();
  Form2& w = rig.window();
  w.move(100, 100);
  w.backgroundPress({1500, 1500});
  w.backgroundMove({1650, 1500});
  w.backgroundMove({1650, 1500});
  EXPECT_EQ(w.pos(), QPoint(100, 100));
  w.backgroundMove({1650, 1800});  // third: moves by (150, 300) twips = (10, 20) px
  EXPECT_EQ(w.pos(), QPoint(110, 120));
  w.backgroundRelease();
  for (int i = 0; i < 3; ++i) w.backgroundMove({3000, 3000});
  EXPECT_EQ(w.pos(), QPoint(110, 120));

  w.backgroundPress({0, 1500});  // left column: no drag
  for (int i = 0; i < 6; ++i) w.backgroundMove({1500, 1500});
  EXPECT_EQ(w.pos(), QPoint(110, 120));
}

TEST(LinkLabel, TurnsCyanWhenHoveredAndYellowWithinThreeBackgroundMoves) {
  WindowRig rig("https://example.org/donate");
  rig.show();
  Form2& w = rig.window();
  EXPECT_EQ(w.linkColour(), QColor(238, 238, 72));
  w.Label5MouseMove();
  EXPECT_EQ(w.linkColour(), QColor(0, 255, 255));
  for (int i = 0; i < 3; ++i) w.backgroundMove({100, 100});
  EXPECT_EQ(w.linkColour(), QColor(255, 255, 0));
}

TEST(LinkLabel, OpensOnlyWebAddresses) {
  struct Case {
    const char* address;
    bool opened;
  } cases[] = {
      {"https://example.org/donate", true}, {"http://example.org/", true},
      {"", false},                          {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},       {"iexplore.exe", false},
      {"https://", false},                  {"ftp://example.org/", false},
  };
  for (const auto& c : cases) {
    WindowRig rig(QString::fromUtf8(c.address));
    rig.window().Label5Click();
    EXPECT_EQ(rig.openedUrls.size(), c.opened ? 1u : 0u) << c.address;
  }
}

TEST(Clock, ShowsTheTimeOfDayWithSeconds) {
  WindowRig rig;
  rig.show();
  rig.advance(10);
  const QString text = rig.window().Label10().text();
  EXPECT_EQ(text.count(':'), 2) << text.toStdString();
}

// Outside a recording the window's 10 ms timer rests until the clock's next
// second; its ticks still count whole in the recorder's tick counter, and a
// recording started meanwhile counts on the rhythm the timer always had.
TEST(Clock, TheIdleTimerWakesOnlyForTheClockAndItsTicksStillCount) {
  WindowRig rig;
  rig.show();
  int wakeUps = 0;
  std::int16_t counted = 0;
  for (int ms = 1; ms <= 2500; ++ms) {
    rig.advance(1);
    const std::int16_t now = rig.window().recorder().tickCounter();
    if (now == counted) continue;
    ++wakeUps;
    counted = now;
    EXPECT_EQ(counted, ms / 10) << "at " << ms << " ms: every tick of the rhythm so far";
  }
  // The rig's time of day stands on a whole second: at 10, then 1010 and 2010.
  EXPECT_EQ(wakeUps, 3) << "once a second, not 250 times";
  rig.advance(2000);  // a wake-up after 3 s
  EXPECT_EQ(rig.window().recorder().tickCounter(), 300) << "it stops at 300 as ever";
}

TEST(Clock, ARecordingStartedWhileTheTimerRestsCountsOnItsRhythm) {
  WindowRig rig;
  rig.show();
  rig.advance(1237);
  rig.window().ComClick(1);  // record: the song-name panel
  rig.window().Command1Click();
  rig.advance(1);
  rig.window().MIDi1().Play(24, 1);  // 1238
  rig.advance(345);
  rig.window().MIDi1().Play(26, 1);  // 1583: the ticks at 1240 ... 1580 are 35
  rig.window().ComClick(1);
  QFile file(rig.dataFolder() + "~Mid.Dat");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QByteArray firstNote;
  for (qsizetype at = 9 * 12; at + 12 <= bytes.size() && firstNote.isEmpty(); at += 12)
    if (bytes[at + 2] != '@') firstNote = bytes.mid(at + 2, 10);
  EXPECT_EQ(firstNote.toStdString(), "24   35   ");
}
