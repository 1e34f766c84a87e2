// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the window fits its control, in either language, measured
// with the fonts the window uses: nothing is cut off at a side, and no
// text's ink runs into another control or another text. The window keeps
// its size.
#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <gtest/gtest.h>

#include "keyboard/KeyGeometry.h"
#include "window/keyboard/KeyNameStrip.h"
#include "window/keyboard/KeyPixels.h"
#include "window/keyboard/KeyboardWidget.h"
#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"
#include "window/KnobWidget.h"
#include "window/MuteZone.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"
#include "window/SoundPanel.h"
#include "window/WindowLabel.h"
#include "window/pictures/BackgroundLayout.h"

namespace {

using platform::Language;

// Names the test variants; googletest accepts only letters, digits and underscores in such names,
// which both words satisfy.
const char* nameOf(Language language) { return language == Language::Chinese ? "Chinese" : "English"; }

// Where a label's text is drawn, in window pixels: the line's width and the
// ink's height.
QRect inkOf(const QLabel& label, const QWidget& window) {
  // The text line is placed in the label as its alignment says, then narrowed to the ink's height.
  // tightBoundingRect counts from the baseline, with a negative top, so the ascent is added: with
  // an ascent of 12 and a top of -9 the ink begins 3 pixels below the line's top. The width stays
  // the full advance, so side bearings count as ink. It assumes one line of plain text.
  const QFontMetrics metrics(label.font());
  const QString text = label.text();
  const Qt::Alignment alignment = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
  const QRect line = QStyle::alignedRect(label.layoutDirection(), alignment,
                                         QSize(metrics.horizontalAdvance(text), metrics.height()), label.contentsRect());
  const QRect tight = metrics.tightBoundingRect(text);
  const QRect ink(line.left(), line.top() + metrics.ascent() + tight.top(), line.width(), tight.height());
  return QRect(label.mapTo(&window, ink.topLeft()), ink.size());
}

// Runs each test once per language. The language is set in the constructor, before a test's body
// builds its window, so the first layout is already in that language.
class TextFit : public ::testing::TestWithParam<Language> {
 protected:
  TextFit() : language_(GetParam()) {}
  ScopedLanguage language_;
};

TEST_P(TextFit, TheWindowsLabelsFitTheirPlacesAndTouchNothing) {
  WindowRig rig;
  rig.show();
  rig.advance(10);  // the clock shows the time
  window::MainWindow& w = rig.window();
  EXPECT_EQ(w.size(), QSize(785, 334));

  // Collected first and compared afterwards, as a text can only be tested against the others once
  // all are known.
  std::vector<std::pair<QRect, QString>> inks;
  for (window::WindowLabel* label : w.findChildren<window::WindowLabel*>()) {
    // Hidden and empty labels have no ink to run into anything.
    if (!label->isVisibleTo(&w) || label->text().isEmpty()) continue;
    const std::string text = label->text().toStdString();
    const QFontMetrics metrics(label->font());
    // Width is measured against the room inside the label's margins, height against the whole
    // label, because letters may use the margin above or below without being cut.
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width()) << text;
    const QRect ink = inkOf(*label, w);
    const QRect placed(label->mapTo(&w, QPoint(0, 0)), label->size());
    EXPECT_GE(ink.top(), placed.top()) << text << ": cut off at the top";
    EXPECT_LE(ink.bottom(), placed.bottom()) << text << ": cut off at the bottom";
    EXPECT_TRUE(w.rect().contains(placed)) << text << ": outside the window";
    inks.emplace_back(ink, label->text());
  }
  // Keeps the test from passing on nothing: if the search stopped finding labels, the loops here
  // and below would have no work and no failure.
  EXPECT_GE(inks.size(), 20u);

  // The controls a text must keep off.
  std::vector<QWidget*> controls;
  for (auto* b : w.findChildren<window::PictureButton*>()) controls.push_back(b);
  for (auto* k : w.findChildren<window::KeyboardWidget*>()) controls.push_back(k);
  for (auto* z : w.findChildren<window::MuteZone*>()) controls.push_back(z);
  for (auto* l : w.findChildren<window::ListBox*>()) controls.push_back(l);
  controls.push_back(&w.soundPanel().noteLengthBox());
  // The black bay behind the keyboards, with its frame, drawn on the background.
  const QRect bay = window::pictures::layout::kKeyboardBay.toAlignedRect();
  for (const auto& [ink, text] : inks) {
    EXPECT_FALSE(ink.intersects(bay)) << text.toStdString() << " runs into the keyboards' bay";
    for (QWidget* control : controls) {
      const QRect area(control->mapTo(&w, QPoint(0, 0)), control->size());
      EXPECT_FALSE(ink.intersects(area)) << text.toStdString() << " runs into " << control->metaObject()->className();
    }
    // A text is left out of its own comparison by address, not by value, so two labels with the
    // same text in the same place would still be reported. Each pair is met twice, once from
    // either side.
    for (const auto& [other, otherText] : inks)
      EXPECT_TRUE(&other == &ink || !ink.intersects(other)) << text.toStdString() << " / " << otherText.toStdString();
  }
}

// A practice's result takes the song name's place on the display: a long one fits it too.
TEST_P(TextFit, ThePracticeResultFitsTheSongNamesPlace) {
  WindowRig rig;
  rig.show();
  QLabel& songName = rig.window().songNameLabel();
  // Three-digit counts and a long time make a wide line. It is measured with the label's own font
  // and width without being shown, so no practice has to be played.
  const QString result = instrument::practiceResultLine({888, 888, 3599'000'000});
  EXPECT_LE(QFontMetrics(songName.font()).horizontalAdvance(result), songName.contentsRect().width())
      << result.toStdString();
}

TEST_P(TextFit, EveryListEntryIsReadWhole) {
  WindowRig rig;
  rig.show();
  for (window::ListBox* list : {&rig.window().soundPanel().transposeList(), &rig.window().soundPanel().instrumentList()}) {
    const QFontMetrics metrics(list->font());
    // The list is opened so that its view has its real size; the entries are measured against that
    // viewport.
    list->showPopup();
    QAbstractItemView* view = list->view();
    for (int i = 0; i < list->count(); ++i) {
      const std::string entry = list->itemText(i).toStdString();
      EXPECT_LE(view->sizeHintForIndex(view->model()->index(i, 0)).width(), view->viewport()->width())
          << entry << ": cut off in the open list";
      // Each entry is chosen in turn because the closed box shows only the current one.
      list->setCurrentIndex(i);
      // The closed box shows it whole, by its short name where it has one,
      // and its tooltip the whole name.
      const QString shown = list->shownText();
      EXPECT_LE(metrics.horizontalAdvance(shown), list->fieldWidth()) << entry;
      // 2026 is the ellipsis. A text already shortened with it would fit the field and pass the
      // width check, so it is ruled out separately.
      EXPECT_FALSE(shown.endsWith(QChar(0x2026))) << entry << " shown as " << shown.toStdString();
      EXPECT_TRUE(list->toolTip().isEmpty() || list->toolTip() == list->itemText(i)) << entry;
    }
    list->hidePopup();
  }
}

TEST_P(TextFit, TheSongNamePanelsTextsFit) {
  WindowRig rig;
  rig.show();
  // Clicking Record brings up the name panel with its boxes filled, so the texts measured below
  // are those a player meets.
  rig.instrument().clickButton(instrument::Button::Record);
  window::SongNamePanel& panel = rig.window().songNamePanel();
  for (QLabel* label : panel.findChildren<QLabel*>())
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->contentsRect().width())
        << label->text().toStdString();
  // Each label's text stands level with its box's.
  const std::pair<QLabel*, QLineEdit*> rows[] = {{&panel.songNameLabel(), &panel.songNameBox()},
                                                 {&panel.performerLabel(), &panel.performerBox()}};
  // Compares the middle of the ink, not of the label, with the middle of the box. One pixel of
  // difference is allowed because centres of whole-pixel rectangles are rounded.
  for (const auto& [label, box] : rows) {
    const QRect ink = inkOf(*label, panel);
    EXPECT_LE(std::abs(ink.center().y() - box->geometry().center().y()), 1) << label->text().toStdString();
  }
  // The text is measured against less than the box's width, 8 pixels here and 4 for the buttons,
  // since their borders take some of the room.
  for (QLineEdit* box : {&panel.songNameBox(), &panel.performerBox()})
    EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->text()), box->width() - 8) << box->text().toStdString();
  for (QPushButton* button : {&panel.okButton(), &panel.cancelButton()}) {
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width() - 4)
        << button->text().toStdString();
    EXPECT_TRUE(panel.rect().contains(button->geometry())) << button->text().toStdString();
  }
  EXPECT_FALSE(panel.okButton().geometry().intersects(panel.cancelButton().geometry()));
}

// Each white key's name stands within its key and within the strip.
TEST_P(TextFit, TheKeyNamesFitTheirKeys) {
  // The names are tested as each language shows them: numbers in Chinese, letters in English. A
  // notation paired with the other language is not measured.
  const auto notation =
      GetParam() == Language::Chinese ? window::KeyNotation::Numbered : window::KeyNotation::LetterNames;
  const QRectF strip = window::toPixels(keyboard::kKeyNameStrip);
  // Black keys are passed over; the key number runs over both kinds, so it is not a count of white
  // keys.
  for (int key = 0; key < keyboard::kKeyCount; ++key) {
    if (keyboard::isBlackKey(key)) continue;
    const std::string name = window::keyNameText(key, notation).toStdString();
    const QRectF face = window::toPixels(keyboard::keyRect(key));
    // The bounds of the glyph outlines, so this is the ink itself, in fractions of a pixel, and
    // not the advance width used for the labels.
    const QRectF ink = window::keyNameGlyphs(key, notation).boundingRect();
    // One pixel must stay free on all four sides: left and right against the key's own face, top
    // and bottom against the strip.
    EXPECT_GE(ink.left(), face.left() + 1) << name << " on key " << key;
    EXPECT_LE(ink.right(), face.right() - 1) << name << " on key " << key;
    EXPECT_GE(ink.top(), strip.top() + 1) << name;
    EXPECT_LE(ink.bottom(), strip.bottom() - 1) << name;
  }
}

// Without this the TextFit tests would have no parameters to run with. The lambda puts the
// language's name in place of a number, so a failure says which language does not fit.
INSTANTIATE_TEST_SUITE_P(BothLanguages, TextFit, ::testing::Values(Language::Chinese, Language::English),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
