// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse playing: pressing and sliding across the keys, on one keyboard and
// from one onto the other, as the pointer's notifications drive it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include "keyboard/DragGesture.h"
#include "window/keyboard/DragIcon.h"
#include "window/keyboard/KeyboardWidget.h"
#include "support/KeyboardRig.h"

using keyboard::DragGesture;
using keyboard::KeyTarget;
using keyboard::PianoKeyboard;

namespace {

// Plays two started keyboards with the mouse and checks which keys are struck, let up and
// remembered as last dragged. DragGesture is given the key under the pointer, while the fake
// button is set separately and sampled by the 5 ms poll, so a test drives the two side by side.
// Most checks turn on one rule: entering the key a keyboard struck last strikes it again only if
// that keyboard counts the mouse button as up. MouseDragOnWidgets sends the same kind of gesture
// through Qt's pointer events instead.
class MouseDrag : public ::testing::Test {
 protected:
  PianoKeyboard& started(const char* name) {
    PianoKeyboard& k = rig.loaded({}, name);
    // The log is declared after the keyboards and does not exist yet while started() initialises
    // them, so nothing may strike a key before the fixture is complete.
    k.setKeyStruckHandler([this, &k](std::int16_t& note) {
      struck.push_back(k.name().toStdString() + ":" + std::to_string(note));
    });
    k.start();
    return k;
  }
  void buttonDown() { rig.mouse.press(); }
  void buttonUp() { rig.mouse.release(); }
  void poll() { rig.clock.advance(5); }
  // Empties the log as it returns it, so each check covers just the strikes since the last take.
  std::vector<std::string> takeStruck() { return std::exchange(struck, {}); }

  KeyboardRig rig;
  PianoKeyboard& lower = started("lower");
  PianoKeyboard& upper = started("upper");
  DragGesture drag;
  std::vector<std::string> struck;
};

TEST_F(MouseDrag, TheTypicalGestureStepByStep) {
  // Makes 12 the last struck key, so the press on 30 below enters a different key and strikes
  // whatever the poll has seen of the button.
  lower.playKey(12, 1);
  takeStruck();
  for (int i = 0; i < 10; ++i) poll();  // the button has been up for a while
  ASSERT_EQ(lower.lastStruckKey(), 12);

  buttonDown();
  drag.press({&lower, 30});
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"lower:30"});
  EXPECT_EQ(lower.lastDraggedKey(), 30);
  // The clock has not moved since buttonDown, yet the button already counts as down: the press
  // does not wait for a tick.
  EXPECT_FALSE(lower.isMouseUp());
  poll();

  drag.move({&lower, 30});
  EXPECT_TRUE(takeStruck().empty()) << "moving within a key does nothing";
  EXPECT_TRUE(lower.isKeyDown(30));

  drag.move({&lower, 31});
  EXPECT_FALSE(lower.isKeyDown(30));
  EXPECT_TRUE(lower.isKeyDown(31));
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"lower:31"});
  poll();

  buttonUp();
  drag.release({&lower, 31});
  EXPECT_FALSE(lower.isKeyDown(31));
  poll();

  buttonDown();
  drag.press({&lower, 31});
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"lower:31"}) << "a poll saw the button up";
  poll();

  drag.move({});  // off the keyboard
  EXPECT_FALSE(lower.isKeyDown(31));
  buttonUp();
  drag.release({});
  EXPECT_TRUE(takeStruck().empty());
  EXPECT_FALSE(drag.dragging());
}

TEST_F(MouseDrag, ASecondPressOnTheSameKeyStrikesOnlyAfterAPollSawTheButtonUp) {
  buttonDown();
  drag.press({&lower, 40});
  buttonUp();
  drag.release({&lower, 40});
  buttonDown();
  drag.press({&lower, 40});  // no poll in between
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"lower:40"});
  // A refused entry does not put the key down silently either; it stays up.
  EXPECT_FALSE(lower.isKeyDown(40));
  buttonUp();
  drag.release({&lower, 40});
  poll();
  buttonDown();
  drag.press({&lower, 40});
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"lower:40"});
}

TEST_F(MouseDrag, AKeyStruckByPlayIsStruckAgainOnEnter) {
  buttonDown();
  poll();
  // The poll has seen the button down and this makes 20 the last struck key, which together would
  // block the mouse as in the test above. The press strikes all the same, so playKey has to leave
  // the button counted as up.
  lower.playKey(20, 50);
  takeStruck();
  drag.press({&lower, 20});
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"lower:20"});
}

TEST_F(MouseDrag, AKeyStruckFromTheComputerKeyboardIsNotStruckAgainByTheDrag) {
  // Leaves the main block to the lower keyboard, so that A adds one strike to the log and not one
  // from each keyboard.
  upper.setComputerKeyBlock(keyboard::ComputerKeyBlock::Keypad);
  buttonDown();
  drag.press({&lower, 31});
  poll();
  drag.move({});  // into the gap between keys: 31 is released
  rig.keys.press(30);  // A strikes key 24 while the button is held
  poll();
  EXPECT_EQ(takeStruck(), (std::vector<std::string>{"lower:31", "lower:24"}));
  drag.move({&lower, 24});
  EXPECT_TRUE(takeStruck().empty()) << "24 is the last struck key and the button is down";
  EXPECT_TRUE(lower.isKeyDown(24)) << "still held on the computer keyboard";
  EXPECT_FALSE(lower.isKeyDown(31));
  // Entering 24 was refused, so it did not become the dragged key and the mark stays on 31.
  EXPECT_EQ(lower.lastDraggedKey(), 31);
}

TEST_F(MouseDrag, SlidingOntoTheOtherKeyboardAndReleasingThere) {
  std::int16_t upperKey = 40;
  upper.pressKey(upperKey);  // the upper keyboard's last struck key
  upper.releaseKey(upperKey);
  buttonDown();
  // This tick shows the upper keyboard the button down after its strike of 40. Without it the
  // button would still count as up there and sliding onto 40 would strike.
  poll();
  takeStruck();

  // The same key number strikes here and is refused on the upper keyboard, because each keyboard
  // keeps its own last struck key.
  drag.press({&lower, 40});
  drag.move({&upper, 40});
  EXPECT_FALSE(lower.isKeyDown(40)) << "released by its leave";
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"lower:40"})
      << "entering the upper keyboard's last struck key does not strike it while the button is held";
  drag.move({&upper, 41});
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"upper:41"});
  EXPECT_TRUE(upper.isKeyDown(41));
  buttonUp();
  drag.release({&upper, 41});
  EXPECT_FALSE(upper.isKeyDown(41));
  EXPECT_EQ(lower.lastDraggedKey(), 40);
  EXPECT_EQ(upper.lastDraggedKey(), 41);
}

TEST_F(MouseDrag, ADisabledKeyboardTakesNoMouseInput) {
  lower.setEnabled(false);
  drag.press({&lower, 30});
  drag.release({&lower, 30});
  EXPECT_TRUE(takeStruck().empty());
  EXPECT_FALSE(lower.isKeyDown(30));
}

TEST_F(MouseDrag, APressOffTheKeysStartsNoDrag) {
  drag.press({});
  // Sliding plays only within a drag that began on a key, so crossing 30 does nothing here.
  drag.move({&lower, 30});
  drag.release({&lower, 30});
  EXPECT_TRUE(takeStruck().empty());
}

// The same through real pointer events on two keyboard widgets in a window,
// laid out like the program's (upper above lower).
class MouseDragOnWidgets : public MouseDrag {
 protected:
  // The window has to be shown before send() is used, since windowHandle() is null until the
  // native window exists.
  void SetUp() override {
    window.resize(740, 160);
    upperWidget.move(48, 0);
    lowerWidget.move(48, 80);
    window.show();
    QApplication::processEvents();
  }
  // A window position over key `key` of `widget`, low on the key.
  static QPointF over(window::KeyboardWidget& widget, int key, qreal heightShare = 0.9) {
    const QRectF area = window::KeyboardWidget::keyArea(key);
    const QPointF local(area.center().x(), area.top() + area.height() * heightShare);
    // mapTo turns the keyboard's own coordinates into the window's, which is what send() expects.
    return QPointF(widget.mapTo(widget.window(), local.toPoint()));
  }
  // Delivers to the native window and not to a widget, so Qt chooses the receiver itself, as it
  // does for a real pointer, including while a button is held.
  void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    const QPointF global = window.mapToGlobal(at);
    // The button argument is the one that caused the event: none for a move, the left one for a
    // press or release. What is held afterwards goes in buttons, so a release passes Qt::NoButton
    // there.
    QMouseEvent event(type, at, at, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }
  // The widgets are children of the window but also plain members. Declared after it, they are
  // destroyed first and take themselves off its child list; in the other order the window would
  // try to delete them.
  QWidget window;
  window::KeyboardWidget upperWidget{upper, &window};
  window::KeyboardWidget lowerWidget{lower, &window};
};

TEST_F(MouseDragOnWidgets, AGlissandoAcrossBothKeyboards) {
  poll();
  takeStruck();
  const QPointF start = over(lowerWidget, 24, 0.5);
  // Sets the state the poll samples; the event sent next reaches the widgets alone, so both are
  // needed.
  buttonDown();
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"lower:24"});
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the drag pointer is up";
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);

  send(QEvent::MouseMove, start + QPointF(1, 0), Qt::LeftButton);
  EXPECT_TRUE(takeStruck().empty());
  send(QEvent::MouseMove, over(lowerWidget, 25, 0.3), Qt::LeftButton);  // onto the black key
  send(QEvent::MouseMove, over(lowerWidget, 26), Qt::LeftButton);
  EXPECT_EQ(takeStruck(), (std::vector<std::string>{"lower:25", "lower:26"}));
  send(QEvent::MouseMove, over(upperWidget, 28), Qt::LeftButton);  // up onto the other keyboard
  EXPECT_FALSE(lower.isKeyDown(26));
  EXPECT_TRUE(upper.isKeyDown(28));
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"upper:28"});

  buttonUp();
  send(QEvent::MouseButtonRelease, over(upperWidget, 28), Qt::NoButton);
  EXPECT_FALSE(upper.isKeyDown(28)) << "dropped on the other keyboard";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Walks the 65 keys of both keyboards, so a key left down by any step of the slide shows up
  // here.
  for (int key = 0; key < 65; ++key) {
    EXPECT_FALSE(lower.isKeyDown(key)) << key;
    EXPECT_FALSE(upper.isKeyDown(key)) << key;
  }
}

TEST_F(MouseDragOnWidgets, BetweenKeysIsNoKeyAndReleasingOffTheKeysDropsNothing) {
  buttonDown();
  send(QEvent::MouseButtonPress, over(lowerWidget, 30), Qt::LeftButton);
  // With the lower keyboard at (48, 80) this is window position (739, 145), the last column of a
  // window 740 wide.
  const QPointF bay = lowerWidget.mapTo(&window, QPointF(691, 65));  // the bay after the last key
  send(QEvent::MouseMove, bay, Qt::LeftButton);
  EXPECT_FALSE(lower.isKeyDown(30));
  send(QEvent::MouseMove, over(lowerWidget, 30), Qt::LeftButton);
  EXPECT_FALSE(lower.isKeyDown(30)) << "the last struck key is not struck again while the button is held";
  const QPointF below(400, 157);  // under the lower keyboard
  send(QEvent::MouseMove, below, Qt::LeftButton);
  EXPECT_FALSE(lower.isKeyDown(30));
  buttonUp();
  send(QEvent::MouseButtonRelease, below, Qt::NoButton);
  // The log was not emptied since the press, so this one strike stands for the whole drag, the
  // return to 30 included.
  EXPECT_EQ(takeStruck(), std::vector<std::string>{"lower:30"});
  EXPECT_FALSE(window::KeyboardWidget::gesture().dragging());
}

TEST_F(MouseDragOnWidgets, DisablingTheKeyboardMidDragEndsIt) {
  buttonDown();
  send(QEvent::MouseButtonPress, over(lowerWidget, 30), Qt::LeftButton);
  // No release event follows, so disabling has to end the gesture and take down the pointer by
  // itself. The gesture is reached through a static function, and a drag left open could carry
  // over into the next test.
  lower.setEnabled(false);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(window::KeyboardWidget::gesture().dragging());
  lower.setEnabled(true);
}

TEST(DragIcon, AnArrowWithANoteAtBothSizesAndScales) {
  for (int size : {32, 16}) {
    for (qreal dpr : {1.0, 2.0}) {
      const QImage image = window::dragIconPixmap(size, dpr).toImage();
      EXPECT_EQ(image.width(), qRound(size * dpr));
      // The sample point (3, 8) is on a 32-unit grid and scales with the icon: size 16 at scale
      // 2.0 gives pixel (3, 8) of a 32-pixel image, size 32 at 2.0 gives (6, 16) of 64.
      EXPECT_GT(image.pixelColor(qRound(3 * dpr * size / 32), qRound(8 * dpr * size / 32)).alpha(), 200)
          << "the arrow, size " << size << " scale " << dpr;
      EXPECT_EQ(image.pixelColor(image.width() - 1, 0).alpha(), 0) << "transparent around";
    }
  }
  EXPECT_EQ(window::dragCursor(1.0).hotSpot(), QPoint(1, 1));
}

}  // namespace
