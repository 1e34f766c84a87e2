// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keyboard focus goes: the focus the program moves itself rests
// where Return and Space press nothing, only Tab and Shift+Tab bring it to a
// button, Return then presses that button, Ctrl+Q quits, and every Tab stop
// shows that it has the focus.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"
#include "window/ListBox.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"
#include "window/SoundPanel.h"
#include "window/WindowLabel.h"

namespace {

using instrument::Button;

// The window shown and active, with its focus where the program put it.
struct FocusRig : WindowRig {
  FocusRig() {
    show();
    window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
  }
  QWidget* focus() { return window().focusWidget(); }
  // A key as the window delivers it: to the control with the focus.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focus(), key, modifiers);
  }
  bool closed() { return !window().isVisible(); }
};

// A list's entry chosen as with the mouse, the list holding the focus.
void choose(window::ListBox& list, int entry) {
  list.setFocus(Qt::MouseFocusReason);
  list.setCurrentIndex(entry);
  emit list.activated(entry);
}

TEST(WindowFocus, WhereTheProgramMovesTheFocusReturnAndSpacePressNothing) {
  struct Case {
    const char* after;
    std::function<void(FocusRig&)> act;
  };
  const Case cases[] = {
      {"start-up", [](FocusRig&) {}},
      {"a key chosen from the list", [](FocusRig& rig) { choose(rig.window().soundPanel().transposeList(), 3); }},
      {"an instrument chosen from the list",
       [](FocusRig& rig) { choose(rig.window().soundPanel().instrumentList(), 5); }},
      {"a note length typed",
       [](FocusRig& rig) {
         QLineEdit& box = rig.window().soundPanel().noteLengthBox();
         box.setFocus(Qt::MouseFocusReason);
         QTest::keyClick(&box, Qt::Key_1);
       }},
      {"the random player started", [](FocusRig& rig) { rig.instrument().clickButton(Button::Random); }},
      {"a song played from a Tab-focused Play",
       [](FocusRig& rig) {
         rig.instrument().clickButton(Button::Record);
         ASSERT_TRUE(rig.instrument().recording().confirmSongName({QStringLiteral("a"), QStringLiteral("b")}));
         rig.instrument().clickButton(Button::Record);
         rig.window().button(Button::Play).setFocus(Qt::TabFocusReason);
         rig.press(Qt::Key_Return);
         ASSERT_TRUE(rig.instrument().playback().player().playing());
         rig.advance(100);
       }},
  };
  for (const Case& c : cases) {
    FocusRig rig;
    c.act(rig);
    EXPECT_EQ(rig.focus(), &rig.window()) << "after " << c.after;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) rig.press(key);
    EXPECT_FALSE(rig.closed()) << "after " << c.after;
    EXPECT_FALSE(rig.instrument().recording().isAskingSongName()) << "after " << c.after;
    EXPECT_FALSE(rig.window().songNamePanel().isVisible()) << "after " << c.after;
  }
}

// A click on a picture button presses it and leaves the focus where it was:
// a Return after it presses the button no more.
TEST(WindowFocus, AClickedButtonDoesNotKeepTheFocus) {
  FocusRig rig;
  const bool shown = rig.instrument().lowerKeyboard().showKeyNames();
  QTest::mouseClick(&rig.window().button(Button::KeyNames), Qt::LeftButton);
  EXPECT_NE(rig.instrument().lowerKeyboard().showKeyNames(), shown);
  EXPECT_EQ(rig.focus(), &rig.window());
  rig.press(Qt::Key_Return);
  EXPECT_NE(rig.instrument().lowerKeyboard().showKeyNames(), shown);
}

// The program's own moves in the middle of the controls: a focused button
// that is disabled and a song-name prompt that closes would hand the focus
// on to the next control; it rests on the window instead.
TEST(WindowFocus, AFocusLeftByADisabledButtonOrTheSongNamePromptRestsOnTheWindow) {
  FocusRig rig;
  rig.window().button(Button::Play).setFocus(Qt::TabFocusReason);
  QTest::mouseClick(&rig.window().button(Button::Record), Qt::LeftButton);
  ASSERT_TRUE(rig.window().songNamePanel().isVisible());
  EXPECT_FALSE(rig.window().button(Button::Play).isEnabled());
  EXPECT_EQ(rig.focus(), &rig.window().songNamePanel().songNameBox());
  rig.window().songNamePanel().okButton().click();
  ASSERT_TRUE(rig.instrument().recording().isOn());
  EXPECT_EQ(rig.focus(), &rig.window()) << "after the prompt";

  rig.instrument().clickButton(Button::Record);  // the recording ends
  rig.window().button(Button::Record).setFocus(Qt::TabFocusReason);
  rig.instrument().clickButton(Button::Play);  // playing disables Record
  EXPECT_FALSE(rig.window().button(Button::Record).isEnabled());
  EXPECT_EQ(rig.focus(), &rig.window()) << "after Record was disabled";
  rig.press(Qt::Key_Return);
  EXPECT_FALSE(rig.closed());
}

// Tab from the parked focus goes to the first control, Shift+Tab to the last,
// the close button, which Return presses.
TEST(WindowFocus, TabAndShiftTabReachTheButtonsAndReturnPressesThem) {
  {
    FocusRig rig;
    rig.press(Qt::Key_Tab);
    auto* link = qobject_cast<window::WindowLabel*>(rig.focus());
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isLink());
    for (int i = 0; i < 3; ++i) rig.press(Qt::Key_Tab);  // the knobs, then Record
    ASSERT_EQ(rig.focus(), &rig.window().button(Button::Record));
    rig.press(Qt::Key_Return);
    EXPECT_TRUE(rig.window().songNamePanel().isVisible()) << "Return pressed Record";
  }
  {
    FocusRig rig;
    rig.press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(rig.focus(), &rig.window().button(Button::Close));
    rig.press(Qt::Key_Space);
    EXPECT_FALSE(rig.closed()) << "Space is the keyboards' key";
    rig.press(Qt::Key_Return);
    EXPECT_TRUE(rig.closed());
  }
}

TEST(WindowFocus, CtrlQQuits) {
  FocusRig rig;
  rig.press(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(rig.closed());
}

// Each Tab stop, reached with Tab, looks different from the window without
// it: a ring on the buttons, the knobs and the link, a border on the boxes.
TEST(WindowFocus, EveryTabStopShowsItHasTheFocus) {
  for (platform::Language language : {platform::Language::Chinese, platform::Language::English}) {
    const ScopedLanguage installed(language);
    FocusRig rig;
    window::MainWindow& w = rig.window();
    const QImage parked = w.grab().toImage();
    QStringList stops;
    for (int i = 0; i < 16; ++i) {
      rig.press(Qt::Key_Tab);
      QWidget* stop = rig.focus();
      ASSERT_NE(stop, &w);
      const QRect area = QRect(stop->mapTo(&w, QPoint(0, 0)), stop->size()).adjusted(-2, -2, 2, 2) & w.rect();
      const QImage focused = w.grab().toImage();
      stops << (stop->accessibleName().isEmpty() ? QString(stop->metaObject()->className()) : stop->accessibleName());
      EXPECT_NE(focused.copy(area), parked.copy(area))
          << stops.last().toStdString() << " looks the same with the focus";
    }
    EXPECT_EQ(stops.size(), 16);
  }
}

}  // namespace
