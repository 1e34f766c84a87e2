// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own controls: picture buttons, window drag, link label, clock.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <map>
#include <QTest>
#include <gtest/gtest.h>

#include <QFile>

#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"
#include "window/keyboard/KeyboardWidget.h"
#include "window/AboutBox.h"
#include "window/ClockLabel.h"
#include "window/MuteZone.h"
#include "window/ListBox.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"
#include "window/WindowText.h"
#include "window/SoundPanel.h"
#include "window/WindowMenu.h"

using instrument::Button;

using window::pictures::ButtonFace;

// Drives the window's controls with mouse and key events, or by calling the window's handlers
// directly, and checks both what they show and what they do to the instrument. Tests that need a
// window build their own WindowRig, in places one for each case, so no state carries over. Several
// follow the course of a recording: Record brings up the song-name panel, confirming the names
// starts the recording, and Record pressed again ends it. Time moves by rig.advance() on the rig's
// clock, except in the repaint test, which waits in real time for Qt to paint.
TEST(PictureButtons, PressedWhileHeldNormalOnReleaseClickOnlyForLeftInside) {
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  window::PictureButton& autoMute = w.button(Button::AutoMute);
  QTest::mousePress(&autoMute, Qt::RightButton);
  EXPECT_EQ(autoMute.face(), ButtonFace::Pressed);
  QTest::mouseRelease(&autoMute, Qt::RightButton);
  EXPECT_EQ(autoMute.face(), ButtonFace::Normal);
  EXPECT_FALSE(rig.instrument().lowerKeyboard().autoMute());  // no click action

  // Left press released outside: no click, normal face.
  QTest::mousePress(&autoMute, Qt::LeftButton);
  QTest::mouseRelease(&autoMute, Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_EQ(autoMute.face(), ButtonFace::Normal);
  EXPECT_FALSE(rig.instrument().lowerKeyboard().autoMute());

  // A click: the action's lit face has the last word.
  QTest::mouseClick(&autoMute, Qt::LeftButton);
  EXPECT_TRUE(rig.instrument().lowerKeyboard().autoMute());
  // If the release put the normal face back after the action had run, this would read Normal while
  // auto-mute is on.
  EXPECT_EQ(autoMute.face(), ButtonFace::Lit);

  // A disabled button ignores the click and keeps the face it had: it must stay lit, since
  // auto-mute is still on.
  autoMute.setEnabled(false);
  QTest::mouseClick(&autoMute, Qt::LeftButton);
  EXPECT_TRUE(rig.instrument().lowerKeyboard().autoMute());
  EXPECT_EQ(autoMute.face(), ButtonFace::Lit);
}

TEST(WindowDrag, EveryThirdMoveActsAndAPressOnAnEdgeDoesNotDrag) {
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  // A known starting place, so that the positions below can be given exactly.
  w.move(100, 100);
  // The handlers take twips, 15 to a pixel. This point is the one the later moves are measured
  // from.
  w.backgroundPressed({1500, 1500});
  w.backgroundMoved({1650, 1500});
  w.backgroundMoved({1650, 1500});
  // Two moves have been counted but not acted on, although the pointer is already 150 twips away.
  EXPECT_EQ(w.pos(), QPoint(100, 100));
  w.backgroundMoved({1650, 1800});  // third: moves by (150, 300) twips = (10, 20) px
  EXPECT_EQ(w.pos(), QPoint(110, 120));
  w.backgroundReleased();
  // Three moves would be enough to act: were the drag still on, the window would jump by (3000 -
  // 1500) / 15 = 100 pixels each way.
  for (int i = 0; i < 3; ++i) w.backgroundMoved({3000, 3000});
  EXPECT_EQ(w.pos(), QPoint(110, 120));

  w.backgroundPressed({0, 1500});  // left column: no drag
  // Six moves are two full rounds of three, so a drag begun by mistake would show.
  for (int i = 0; i < 6; ++i) w.backgroundMoved({1500, 1500});
  EXPECT_EQ(w.pos(), QPoint(110, 120));
}

TEST(LinkLabel, TurnsCyanWhenHoveredAndYellowWithinThreeBackgroundMoves) {
  WindowRig rig("https://example.org/donate");
  rig.show();
  window::MainWindow& w = rig.window();
  EXPECT_EQ(w.donationLinkColour(), QColor(238, 238, 72));
  w.hoverDonationLink();
  EXPECT_EQ(w.donationLinkColour(), QColor(0, 255, 255));
  // The hover ends through moves over the background. The colour it leaves is full yellow, not the
  // paler one the link started with.
  for (int i = 0; i < 3; ++i) w.backgroundMoved({100, 100});
  EXPECT_EQ(w.donationLinkColour(), QColor(255, 255, 0));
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
    // The address is given when the rig is built, so each case needs a rig of its own. This also
    // starts openedUrls empty.
    WindowRig rig(QString::fromUtf8(c.address));
    rig.window().openDonationLink();
    EXPECT_EQ(rig.openedUrls.size(), c.opened ? 1u : 0u) << c.address;
  }
}

TEST(Clock, ShowsTheTimeOfDayWithSeconds) {
  WindowRig rig;
  rig.show();
  rig.advance(10);
  const QString text = rig.window().clockLabel().text();
  // Two colons stand for hours, minutes and seconds, whatever the width of the hour.
  EXPECT_EQ(text.count(':'), 2) << text.toStdString();
}

// Which widgets paint, and where, while the test looks.
class PaintedRegions : public QObject {
 public:
  // The filter works from here until this object is destroyed, when Qt drops it from the widgets.
  // Its place in a test thus decides which paints are counted.
  explicit PaintedRegions(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) w->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Several paints of one widget are united into one region. The event is only noted: returning
    // false lets it go on to the widget, which still draws itself.
    if (event->type() == QEvent::Paint) regions[watched] += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  // Looking up a widget that did not paint adds an empty region, so isEmpty() holds for it without
  // a separate check.
  std::map<QObject*, QRegion> regions;
};

// The clock's second repaints its own rectangle and nothing under it, from
// its copy of the background; it looks exactly as the transparent label that
// the window's background showed through. The transparent drawing, for
// comparison, repaints the window's background under it each second.
TEST(Clock, ASecondRepaintsOnlyTheClocksRectangleAndLooksAsTheTransparentLabel) {
  WindowRig rig;
  rig.show();
  window::MainWindow& window = rig.window();
  window.show();
  // A window that is not yet exposed gets no paint events, and the regions below would stay empty
  // for the wrong reason.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A cast to a reference throws when the label is of another type, so the test cannot go on with
  // a wrong one.
  auto& clock = dynamic_cast<window::ClockLabel&>(window.clockLabel());
  std::map<bool, QImage> drawn;
  for (const bool cached : {true, false}) {
    SCOPED_TRACE(cached ? "cached background" : "transparent");
    clock.setBackgroundCached(cached);
    clock.setText("12:34:56");
    // Lets the paints caused by the switch and by the first text run out before the watching
    // starts; otherwise they would count as the second's.
    QTest::qWait(50);
    PaintedRegions painted{&window, &clock};
    clock.setText(cached ? "12:34:57" : "12:34:58");
    QTest::qWait(50);
    EXPECT_EQ(painted.regions[&clock], QRegion(clock.rect()));
    if (cached)
      EXPECT_TRUE(painted.regions[&window].isEmpty()) << "the window's background was drawn again";
    else
      EXPECT_FALSE(painted.regions[&window].isEmpty()) << "the comparison does not show the fault it guards";
    // Both drawings are taken with the same text again, since the two passes changed it to
    // different seconds.
    clock.setText("12:34:56");
    drawn[cached] = window.grab(clock.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  }
  EXPECT_EQ(drawn[true], drawn[false]) << "the cached drawing differs from the transparent one";
  // Two drawings without the time would also be equal, so the clock is emptied once to show that
  // the text makes a difference.
  clock.setText(QString());
  EXPECT_NE(window.grab(clock.geometry()).toImage().convertToFormat(QImage::Format_RGB32), drawn[true])
      << "the time was not drawn at all";
}

// Outside a recording the instrument's 10 ms timer rests: the idle window
// wakes only on the clock's seconds. The ticks the timer left out still
// count whole once a recording starts, and stop at 300 as ever.
TEST(Clock, TheIdleWindowWakesOnlyOnTheSecondsAndTheRestingTicksStillCount) {
  WindowRig rig;
  rig.show();
  std::vector<std::int64_t> seconds;
  // Keeps the rig's time at each call, so that the list shows when the window woke as well as how
  // often.
  rig.seconds.addListener([&](QTime) { seconds.push_back(rig.clock.nowMilliseconds()); });
  EXPECT_EQ(rig.window().clockLabel().text(), QLocale::system().toString(QTime(12, 0), window::windowtext::clockFormat()));
  const song::Recorder& recorder = rig.instrument().recording().recorder();
  // Goes forward by one millisecond at a time, so that a tick is caught at the moment it happens.
  for (int ms = 1; ms <= 2500; ++ms) {
    rig.advance(1);
    ASSERT_EQ(recorder.ticksSinceLastNote(), 0) << "at " << ms << " ms the resting timer ticked";
  }
  EXPECT_EQ(seconds, (std::vector<std::int64_t>{1000, 2000})) << "once a second, not 250 times";
  EXPECT_EQ(rig.window().clockLabel().text(), QLocale::system().toString(QTime(12, 0, 2), window::windowtext::clockFormat()));
  rig.instrument().clickButton(Button::Record);
  rig.instrument().recording().confirmSongName({});
  // 2500 ms hold 250 ticks of 10 ms. None of them ran, so the count has to be made up from the
  // time gone by.
  EXPECT_EQ(recorder.ticksSinceLastNote(), 250) << "every tick of the rhythm so far";
  rig.advance(1000);
  // Another 1000 ms are 100 ticks, which would make 350 without the stop.
  EXPECT_EQ(recorder.ticksSinceLastNote(), 300) << "it stops at 300 as ever";
}

TEST(Clock, ARecordingStartedWhileTheTimerRestsCountsOnItsRhythm) {
  WindowRig rig;
  rig.show();
  // 1237 lies between two ticks on purpose. Counted from the click, the ticks would fall at 1247
  // ... 1577, which are 34 before the second note; on the rhythm kept since the start they are 35.
  rig.advance(1237);
  rig.instrument().clickButton(Button::Record);  // record: the song-name panel
  rig.instrument().recording().confirmSongName({});
  rig.advance(1);
  rig.instrument().lowerKeyboard().playKey(24, 1);  // 1238
  rig.advance(345);
  rig.instrument().lowerKeyboard().playKey(26, 1);  // 1583: the ticks at 1240 ... 1580 are 35
  // Ends the recording before its file is read back.
  rig.instrument().clickButton(Button::Record);
  QFile file(rig.dataFolder() + "~Mid.Dat");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QByteArray firstNote;
  // The file is read in records of 12 bytes, from the tenth on. Those with '@' as their third byte
  // are passed over, and the first other one is taken without its two leading bytes. It holds the
  // key, 24, and the ticks until the next note, 35, each padded to five characters.
  for (qsizetype at = 9 * 12; at + 12 <= bytes.size() && firstNote.isEmpty(); at += 12)
    if (bytes[at + 2] != '@') firstNote = bytes.mid(at + 2, 10);
  EXPECT_EQ(firstNote.toStdString(), "24   35   ");
}

TEST(SongNamePanel, AsksWhenARecordingStartsAndHandsOnTheNamesTyped) {
  const ScopedLanguage chinese(platform::Language::Chinese);
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  window::SongNamePanel& panel = w.songNamePanel();
  EXPECT_FALSE(panel.isVisible());
  QTest::mouseClick(&w.button(Button::Record), Qt::LeftButton);
  ASSERT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.songNameBox().text(), QStringLiteral("自由弹奏"));
  EXPECT_EQ(panel.performerBox().text(), QStringLiteral("佚名"));
  // Close is disabled while the panel is up and comes back once the recording runs. Play behaves
  // otherwise: it stays disabled until the recording has ended.
  EXPECT_FALSE(w.button(Button::Close).isEnabled());

  panel.songNameBox().setText(QString(25, QChar(u'弹')));
  // 25 characters were put in, and the last 5 are dropped by the box itself, so the recording and
  // the label below get the same 20.
  EXPECT_EQ(panel.songNameBox().text(), QString(20, QChar(u'弹'))) << "the box keeps 20";
  panel.performerBox().setText(QStringLiteral("我"));
  QTest::mouseClick(&panel.okButton(), Qt::LeftButton);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(rig.instrument().recording().songNames().songName, QString(20, QChar(u'弹')));
  EXPECT_EQ(w.songNameLabel().text(), QString(20, QChar(u'弹')));
  EXPECT_EQ(w.performerLabel().text(), QStringLiteral("我"));
  EXPECT_TRUE(rig.instrument().recording().isOn());
  EXPECT_EQ(w.button(Button::Record).face(), ButtonFace::Lit);
  EXPECT_TRUE(w.button(Button::Close).isEnabled());
  EXPECT_FALSE(w.button(Button::Play).isEnabled());

  QTest::mouseClick(&w.button(Button::Record), Qt::LeftButton);  // the recording ends
  EXPECT_EQ(w.button(Button::Record).face(), ButtonFace::Normal);
  EXPECT_TRUE(w.button(Button::Play).isEnabled());
  QTest::mouseClick(&w.button(Button::Record), Qt::LeftButton);
  ASSERT_TRUE(panel.isVisible());
  EXPECT_EQ(panel.performerBox().text(), QStringLiteral("我")) << "the boxes keep what was typed";
}

// Cancel, or Escape wherever the focus is, dismisses the prompt: the boxes
// show what they held before, and the window is as before the record click.
TEST(SongNamePanel, CancelOrEscapePutsTheWindowBackAsBeforeTheRecordClick) {
  // Each way gets both the panel and the window, because the last one sends Escape to a list
  // outside the panel: the key has to work there too.
  struct Way {
    const char* name;
    std::function<void(window::SongNamePanel&, window::MainWindow&)> dismiss;
  } ways[] = {
      {"the Cancel button", [](window::SongNamePanel& p, window::MainWindow&) { QTest::mouseClick(&p.cancelButton(), Qt::LeftButton); }},
      {"Escape in the song name", [](window::SongNamePanel& p, window::MainWindow&) { QTest::keyClick(&p.songNameBox(), Qt::Key_Escape); }},
      {"Escape in the artist", [](window::SongNamePanel& p, window::MainWindow&) { QTest::keyClick(&p.performerBox(), Qt::Key_Escape); }},
      {"Escape on the instrument list",
       [](window::SongNamePanel&, window::MainWindow& w) {
         w.soundPanel().instrumentList().setFocus();
         QTest::keyClick(&w.soundPanel().instrumentList(), Qt::Key_Escape);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    WindowRig rig;
    rig.show();
    window::MainWindow& w = rig.window();
    // QApplication::focusWidget() is null while no window is active, and the last check of each
    // round depends on it.
    QApplication::setActiveWindow(&w);
    window::SongNamePanel& panel = w.songNamePanel();
    // Takes whether each button is enabled and which face it has, so that comparing two of these
    // lists covers the whole row at once.
    auto buttonsShown = [&] {
      std::vector<std::pair<bool, ButtonFace>> shown;
      for (std::size_t i = 0; i < instrument::kButtonCount; ++i)
        shown.emplace_back(w.button(Button(i)).isEnabled(), w.button(Button(i)).face());
      return shown;
    };
    const auto before = buttonsShown();
    const QString typedBefore = panel.songNameBox().text();
    // Puts the focus in a known place before the panel takes it, so that there is something to go
    // back to.
    w.soundPanel().transposeList().setFocus();
    rig.instrument().clickButton(Button::Record);
    ASSERT_TRUE(panel.isVisible());
    panel.songNameBox().setText(QStringLiteral("Typed by mistake"));
    way.dismiss(panel, w);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(rig.instrument().recording().isOn());
    EXPECT_EQ(buttonsShown(), before);
    EXPECT_TRUE(rig.instrument().lowerKeyboard().isEnabled());
    EXPECT_EQ(panel.songNameBox().text(), typedBefore);
    EXPECT_NE(w.songNameLabel().text(), QStringLiteral("Typed by mistake"));
    // A prompt that was dismissed must not leave a started song file behind.
    EXPECT_FALSE(QFile::exists(rig.instrument().library().workingFile()));
    EXPECT_EQ(QApplication::focusWidget(), &w.soundPanel().transposeList()) << "the focus goes back where it was";
  }
}

// Return in either box is OK: the recording starts under the names typed.
TEST(SongNamePanel, ReturnInEitherBoxIsOk) {
  for (bool inPerformer : {false, true}) {
    SCOPED_TRACE(inPerformer ? "the artist" : "the song name");
    WindowRig rig;
    rig.show();
    window::MainWindow& w = rig.window();
    window::SongNamePanel& panel = w.songNamePanel();
    QTest::mouseClick(&w.button(Button::Record), Qt::LeftButton);
    // Filled in on both rounds, so that Return in the song-name box is also shown to hand on the
    // artist.
    panel.performerBox().setText(QStringLiteral("Me"));
    QTest::keyClick(inPerformer ? &panel.performerBox() : &panel.songNameBox(), Qt::Key_Return);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(rig.instrument().recording().recorder().fileOpen());
    EXPECT_EQ(w.performerLabel().text(), QStringLiteral("Me"));
    EXPECT_EQ(w.button(Button::Record).face(), ButtonFace::Lit);
  }
}

// A refused name stays in its box, selected, for it to be typed again; the
// panel stays up and nothing is recorded.
TEST(SongNamePanel, KeepsANameTheSongFileCannotHoldForItToBeTypedAgain) {
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  window::SongNamePanel& panel = w.songNamePanel();
  QTest::mouseClick(&w.button(Button::Record), Qt::LeftButton);
  // This name can be kept, so the focus and the selection checked below must have gone to the box
  // that was refused, not simply to the first.
  panel.songNameBox().setText(QStringLiteral("月光"));
  panel.performerBox().setText(QStringLiteral("José 😀"));
  QTest::mouseClick(&panel.okButton(), Qt::LeftButton);
  EXPECT_TRUE(panel.isVisible());
  // Passes when either is false: what counts is that no file is being recorded to.
  EXPECT_FALSE(rig.instrument().recording().isOn() && rig.instrument().recording().recorder().fileOpen());
  EXPECT_EQ(rig.told.size(), 1u);
  // Asks the window for its focus widget, which it knows even when it is not the active window.
  EXPECT_EQ(w.focusWidget(), &panel.performerBox());
  EXPECT_EQ(panel.performerBox().selectedText(), QStringLiteral("José 😀"));

  panel.performerBox().setText(QStringLiteral("José"));  // é is in the code page
  QTest::mouseClick(&panel.okButton(), Qt::LeftButton);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(rig.instrument().recording().recorder().fileOpen());
  EXPECT_EQ(w.performerLabel().text(), QStringLiteral("José"));
}

TEST(MuteZones, SilenceTheirOwnKeyboard) {
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  // Empties what was sent while the window came up, so that the counts below are the mute zones'
  // alone.
  rig.takeSent();
  emit w.lowerMuteZone().hovered();
  auto sent = rig.takeSent();
  ASSERT_EQ(sent.size(), 65u);
  // Status byte 80 is a MIDI note-off on the first channel. The upper zone's 81 is the same on the
  // second, so neither zone reaches the other's notes.
  EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](const std::string& m) { return m[0] == '8' && m[1] == '0'; }));
  emit w.upperMuteZone().hovered();
  sent = rig.takeSent();
  ASSERT_EQ(sent.size(), 65u);
  EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](const std::string& m) { return m.substr(0, 2) == "81"; }));
  // Passing over the upper zone silences that keyboard but does not make it the active one.
  EXPECT_EQ(&rig.instrument().activeKeyboard(), &rig.instrument().lowerKeyboard());
}

// The window's menu opens outside the keyboards, from a right click or F10,
// and its About entry names the soundfont and where songs and settings live.
TEST(WindowMenu, OpensOutsideTheKeyboardsAndFromF10) {
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  QMenu& menu = w.menu().menu();
  // Builds the event by hand and delivers it at once. Qt offers a context-menu event that a widget
  // ignores to its parent, which is how a click on a button can reach the window's menu.
  auto rightClickAt = [&](QWidget& target, QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target.mapToGlobal(at));
    QApplication::sendEvent(&target, &event);
  };
  rightClickAt(w.button(Button::Play), QPoint(5, 5));
  EXPECT_TRUE(menu.isVisible()) << "a button passes the right click on";
  // Hidden after each check, or the next one would find the menu still open from before.
  menu.hide();
  rightClickAt(w, QPoint(20, 20));
  EXPECT_TRUE(menu.isVisible()) << "the background";
  menu.hide();
  auto* lowerView = w.findChildren<window::KeyboardWidget*>().value(0);
  ASSERT_NE(lowerView, nullptr);
  rightClickAt(*lowerView, QPoint(30, 30));
  EXPECT_FALSE(menu.isVisible()) << "the keyboards keep their right button";

  QApplication::setActiveWindow(&w);  // shortcuts belong to the active window
  QTest::keyClick(&w, Qt::Key_F10);
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

TEST(WindowMenu, AboutNamesTheVersionTheSoundfontAndTheFolders) {
  // Takes the soundfont, the songs folder and the settings file, in that order, and makes the text
  // from them alone, so no window is needed.
  const QString text = window::aboutText({"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/home/a/.local/share/Tastiva/Music",
                                  "/home/a/.config/Tastiva/Tastiva.conf"});
  EXPECT_TRUE(text.contains(QStringLiteral("Tastiva " TASTIVA_VERSION_FOR_TESTS))) << text.toStdString();
  EXPECT_TRUE(text.contains("FluidR3_GM.sf2"));
  EXPECT_TRUE(text.contains("/home/a/.local/share/Tastiva/Music"));
  EXPECT_TRUE(text.contains("Tastiva.conf"));
  EXPECT_TRUE(text.contains("GNU General Public License, version 3 or later")) << text.toStdString();
  EXPECT_TRUE(window::aboutText({}).contains("none")) << "no soundfont plays";
}
