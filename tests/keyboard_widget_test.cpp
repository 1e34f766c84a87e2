// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard widget: what it paints from the control's state, where its
// keys are, and that it repaints only what changed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>

#include "window/keyboard/KeyColours.h"
#include "window/keyboard/KeyNameStrip.h"
#include "window/keyboard/KeyboardWidget.h"
#include "support/KeyboardRig.h"

using window::KeyboardWidget;
using keyboard::PianoKeyboard;

namespace {

// Notes the area of each paint event on its way to the widget. Returning false lets the event go
// on, so the widget still paints as usual.
struct PaintLog : QObject {
  std::vector<QRect> rects;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(e)->rect());
    return false;
  }
};

class KeyboardWidgetTest : public ::testing::Test {
 protected:
  QImage picture() { return widget.grab().toImage(); }
  // Positions are given in twips, 15 to a pixel at 96 dots per inch, and cut down to whole pixels:
  // 450 is row 30.
  QColor at(const QImage& image, qreal twipsX, qreal twipsY) {
    return image.pixelColor(int(twipsX / 15), int(twipsY / 15));
  }
  void press(int key) {
    std::int16_t index = std::int16_t(key);
    k.pressKey(index);
  }
  void release(int key) {
    std::int16_t index = std::int16_t(key);
    k.releaseKey(index);
  }
  // Divides by 2.0 to keep the half twip when a key's width is odd.
  static qreal centreX(int key) {
    const auto r = keyboard::keyRect(key);
    return r.left + r.width / 2.0;
  }

  KeyboardRig rig;
  PianoKeyboard& k = rig.loaded();
  // The widget is built on k, so it comes last; it is then also destroyed first, while the
  // keyboard still exists.
  KeyboardWidget widget{k};
};

TEST_F(KeyboardWidgetTest, PaintsKeyFacesInTheirColours) {
  // A released white key has no fixed colour of its own but takes the palette's, so the expected
  // value is read from the widget.
  const QColor windowColour = widget.palette().color(QPalette::Base);
  press(24);
  press(25);
  const QImage image = picture();
  // White faces are read at 450, clear of the name strip that begins at 660, and black ones higher
  // up at 300.
  EXPECT_EQ(at(image, centreX(24), 450), window::kWhiteKeyPressed);
  EXPECT_EQ(at(image, centreX(26), 450), windowColour);
  EXPECT_EQ(at(image, centreX(25), 300), window::kBlackKeyPressed);
  EXPECT_EQ(at(image, centreX(27), 300), window::kBlackKeyReleased);
  EXPECT_EQ(image.pixelColor(image.width() - 1, 40), window::kKeyboardBackground)
      << "right of the last key";
}

TEST_F(KeyboardWidgetTest, StripLiesOverWhiteKeysAndUnderBlackKeysWhileKeyNamesShow) {
  press(24);
  press(25);
  const qreal bandY = 690;  // inside the strip, above the digits
  QImage image = picture();
  EXPECT_EQ(at(image, centreX(24), bandY), window::kKeyNameStripBackground);
  EXPECT_EQ(at(image, centreX(24), 450), window::kWhiteKeyPressed);
  EXPECT_EQ(at(image, centreX(25), 300), window::kBlackKeyPressed);

  // With the strip gone, the same point shows the pressed colour of the key beneath it, so the key
  // is drawn all the way down and the strip merely covers it.
  k.setShowKeyNames(false);
  image = picture();
  EXPECT_EQ(at(image, centreX(24), bandY), window::kWhiteKeyPressed);
  k.setShowKeyNames(true);
  image = picture();
  EXPECT_EQ(at(image, centreX(24), bandY), window::kKeyNameStripBackground);
}

TEST_F(KeyboardWidgetTest, StripNamesEveryWhiteKeyWithItsOctaveDots) {
  struct Name {
    int key, digit, above, below;
  };
  // Key 24 begins the octave without dots; each 12 keys up add a dot above and each 12 down add
  // one below. Key 64 is in the third octave up, 64 = 24 + 36 + 4, and four semitones above the
  // octave's start is digit 3.
  const Name names[] = {{0, 1, 0, 2}, {11, 7, 0, 2}, {12, 1, 0, 1}, {24, 1, 0, 0}, {35, 7, 0, 0},
                        {36, 1, 1, 0}, {48, 1, 2, 0}, {59, 7, 2, 0}, {60, 1, 3, 0}, {64, 3, 3, 0}};
  for (const Name& n : names) {
    EXPECT_EQ(window::numberedNotationDigit(n.key), n.digit) << n.key;
    EXPECT_EQ(window::octaveDots(n.key).above, n.above) << n.key;
    EXPECT_EQ(window::octaveDots(n.key).below, n.below) << n.key;
  }

  // On the picture: ink in every white key's column, and ink above or below
  // the digit exactly where dots belong.
  const QImage image = picture();
  const int stripTop = 660 / 15;
  // Counts the rows, measured from the top of the strip, that hold at least one dark pixel in the
  // key's column. The break makes a row count once however much ink it has, and the two pixels
  // left off at each side keep the key's edges out.
  auto inkRows = [&](int key, int fromRow, int toRow) {
    int count = 0;
    const int x0 = int(keyboard::keyRect(key).left / 15.0) + 2;
    const int x1 = int((keyboard::keyRect(key).left + keyboard::keyRect(key).width) / 15.0) - 2;
    for (int y = stripTop + fromRow; y < stripTop + toRow; ++y)
      for (int x = x0; x < x1; ++x)
        if (image.pixelColor(x, y).lightness() < 110) {
          ++count;
          break;
        }
    return count;
  };
  int named = 0;
  for (int key = 0; key < 65; ++key) {
    if (keyboard::isBlackKey(key)) continue;
    ++named;
    // More than three inked rows are asked for, so that a stray dark pixel cannot pass for a
    // digit.
    EXPECT_GT(inkRows(key, 10, 17), 3) << "digit of key " << key;
    const auto dots = window::octaveDots(key);
    EXPECT_EQ(inkRows(key, 0, 9) > 0, dots.above > 0) << "dots above key " << key;
    EXPECT_EQ(inkRows(key, 18, 25) > 0, dots.below > 0) << "dots below key " << key;
  }
  // Five full octaves have 35 white keys, and keys 60, 62 and 64 add three. The count also shows
  // that the loop did not skip its checks.
  EXPECT_EQ(named, 38);
}

TEST_F(KeyboardWidgetTest, KeyUnderThePointer) {
  struct Case {
    qreal x, y;
    int key;
  };
  const Case cases[] = {
      {centreX(25), 300, 25},  // black key, on top of 24 and 26
      {centreX(24), 1000, 24},
      {centreX(24), 800, 24},  // through the key-name strip
      {267, 900, -1},          // the gap between keys 0 and 2
      {267, 300, 1},           // the same gap is black key 1 higher up
      {4085, 900, 26},         // 24 and 26 overlap: the later key lies on top
      {10370, 500, -1},        // right of the last key
      {0, 0, 0},
  };
  // The points keep their fractions of a pixel: 267 twips is 17.8 pixels, and cutting that to a
  // whole number could move it out of the narrow gap.
  for (const Case& c : cases)
    EXPECT_EQ(KeyboardWidget::keyAt(QPointF(c.x / 15, c.y / 15)), c.key) << c.x << "," << c.y;
}

TEST_F(KeyboardWidgetTest, NeverLargerThanTheLargestSize) {
  EXPECT_EQ(widget.sizeHint(), QSize(692, 73));
  // Both sides are over the limit, and each is cut back to it; the smaller size below is taken as
  // it is.
  widget.resize(900, 120);
  EXPECT_EQ(widget.size(), QSize(692, 73));
  widget.resize(300, 50);
  EXPECT_EQ(widget.size(), QSize(300, 50));
}

TEST_F(KeyboardWidgetTest, FollowsTheControlsEnabledState) {
  // No events are processed before the check, so the widget has to follow within the call itself.
  k.setEnabled(false);
  EXPECT_FALSE(widget.isEnabled());
  k.setEnabled(true);
  EXPECT_TRUE(widget.isEnabled());
}

TEST_F(KeyboardWidgetTest, RepaintsOnlyTheKeyThatChanged) {
  widget.show();
  // Lets the first full paint happen before the log is attached. Whatever still arrives after that
  // is cleared, so that only the paint caused by the press is counted.
  QApplication::processEvents();
  PaintLog log;
  widget.installEventFilter(&log);
  QApplication::processEvents();
  log.rects.clear();

  press(30);
  QApplication::processEvents();
  ASSERT_EQ(log.rects.size(), 1u);
  // A key's area may end inside a pixel, while paint events come in whole pixels, so it is rounded
  // outwards and given one pixel more on each side.
  const QRect area = KeyboardWidget::keyArea(30).toAlignedRect().adjusted(-1, -1, 1, 1);
  EXPECT_TRUE(area.contains(log.rects[0])) << "a single key's area";

  log.rects.clear();
  press(30);  // already drawn pressed
  k.setShowKeyNames(true);  // already shown
  QApplication::processEvents();
  EXPECT_TRUE(log.rects.empty());

  release(30);
  QApplication::processEvents();
  EXPECT_EQ(log.rects.size(), 1u);
  // The log is local to this test and the widget belongs to the fixture, so the filter comes off
  // before the log is destroyed.
  widget.removeEventFilter(&log);
}

}  // namespace
