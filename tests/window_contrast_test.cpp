// SPDX-License-Identifier: GPL-3.0-or-later
// The high-contrast look, measured from the rendered window: every text
// stands at 4.5:1 or more (the WCAG AA ratio for text of its size) against
// what lies behind it. A text's pixels are those that change when the text
// is taken away; its colour is the one of them that stands out most from the
// background behind it, and each of them must keep the ratio against that
// background.
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QtMath>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "support/InstrumentRig.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"
#include "window/ListBox.h"
#include "window/MainWindow.h"
#include "window/SongNamePanel.h"
#include "window/SoundPanel.h"
#include "window/WindowLabel.h"
#include "window/WindowMenu.h"

namespace {

using platform::Contrast;
using platform::Language;

double luminance(QRgb rgb) {
  auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}
double contrast(QRgb a, QRgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text of the window and how to take it away and put it back.
struct Text {
  QString name;
  QWidget* widget;
  std::function<void()> takeAway;
  std::function<void()> putBack;
};

// The lowest ratio of the text's colour to the background under its pixels;
// 0 when nothing changes.
double worstContrast(QWidget& window, const Text& text) {
  const QImage with = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  text.takeAway();
  const QImage without = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  text.putBack();
  const QRect area(text.widget->mapTo(&window, QPoint(0, 0)), text.widget->size());
  std::vector<QPoint> pixels;
  QRgb colour = 0;
  double best = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      pixels.emplace_back(x, y);
      const double c = contrast(with.pixel(x, y), without.pixel(x, y));
      if (c > best) best = c, colour = with.pixel(x, y);
    }
  double worst = pixels.empty() ? 0 : 100;
  for (const QPoint& p : pixels) worst = std::min(worst, contrast(colour, without.pixel(p)));
  return worst;
}

// The window's texts, or those of the song-name panel, which covers some of them.
std::vector<Text> textsOf(window::MainWindow& w, bool songNamePanel) {
  std::vector<Text> texts;
  auto labelText = [&](QLabel* label) {
    auto kept = std::make_shared<QString>();
    texts.push_back({label->text(), label, [label, kept] { *kept = label->text(), label->setText(QString()); },
                     [label, kept] { label->setText(*kept); }});
  };
  window::SongNamePanel& panel = w.songNamePanel();
  auto boxText = [&](QLineEdit* box) {
    auto kept = std::make_shared<QString>();
    texts.push_back({box->text(), box, [box, kept] { *kept = box->text(), box->setText(QString()); },
                     [box, kept] { box->setText(*kept); }});
  };
  if (!songNamePanel) {
    for (window::WindowLabel* label : w.findChildren<window::WindowLabel*>())
      if (label->isVisibleTo(&w) && !label->text().isEmpty()) labelText(label);
    boxText(&w.soundPanel().noteLengthBox());
    for (window::ListBox* list : {&w.soundPanel().transposeList(), &w.soundPanel().instrumentList()}) {
      auto kept = std::make_shared<int>();
      texts.push_back({list->currentText(), list,
                       [list, kept] { *kept = list->currentIndex(), list->setCurrentIndex(-1); },
                       [list, kept] { list->setCurrentIndex(*kept); }});
    }
    return texts;
  }
  labelText(&panel.songNameLabel());
  labelText(&panel.performerLabel());
  for (QLineEdit* box : {&panel.songNameBox(), &panel.performerBox()}) boxText(box);
  for (QPushButton* button : {&panel.okButton(), &panel.cancelButton()}) {
    auto kept = std::make_shared<QString>();
    texts.push_back({button->text(), button, [button, kept] { *kept = button->text(), button->setText(QString()); },
                     [button, kept] { button->setText(*kept); }});
  }
  return texts;
}

class HighContrast : public ::testing::TestWithParam<Language> {
 protected:
  HighContrast() : language_(GetParam()) {}
  ScopedLanguage language_;
};

TEST_P(HighContrast, EveryTextStandsAtFourAndAHalfToOne) {
  WindowRig rig;
  rig.show();
  rig.advance(10);  // the clock shows the time
  window::MainWindow& w = rig.window();
  w.setContrast(Contrast::High);
  for (const bool panel : {false, true}) {
    if (panel) rig.instrument().clickButton(instrument::Button::Record);  // the song-name panel shows
    const std::vector<Text> texts = textsOf(w, panel);
    EXPECT_GE(texts.size(), panel ? 6u : 20u);
    for (const Text& text : texts) EXPECT_GE(worstContrast(w, text), 4.5) << text.name.toStdString();
  }
}

// The normal look stays the window's own, which the measure finds below
// the ratio for the captions and the song-name panel's labels.
TEST_P(HighContrast, TheNormalLookKeepsItsGreyCaptions) {
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  w.setContrast(Contrast::High);
  w.setContrast(Contrast::Normal);
  int below = 0;
  for (const bool panel : {false, true}) {
    if (panel) rig.instrument().clickButton(instrument::Button::Record);
    for (const Text& text : textsOf(w, panel))
      if (worstContrast(w, text) < 4.5) ++below;
  }
  EXPECT_GE(below, 10) << "the grey captions and labels are back";
}

// The menu's entry switches the look at once, and the setting keeps it.
TEST(HighContrastEntry, SwitchesTheLookAndIsKept) {
  const TemporaryConfig config;
  const ScopedLanguage english(Language::English);
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  std::vector<Text> captions;
  for (const Text& text : textsOf(w, false))
    if (text.name == "Record" || text.name == "Instrument") captions.push_back(text);
  ASSERT_EQ(captions.size(), 2u);
  QAction& entry = w.menu().highContrastEntry();
  entry.trigger();
  EXPECT_TRUE(entry.isChecked());
  EXPECT_EQ(platform::Settings().contrast(), Contrast::High);
  for (const Text& caption : captions) EXPECT_GE(worstContrast(w, caption), 4.5) << caption.name.toStdString();
  entry.trigger();
  EXPECT_EQ(platform::Settings().contrast(), Contrast::Normal);
  for (const Text& caption : captions) EXPECT_LT(worstContrast(w, caption), 4.5) << caption.name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HighContrast, ::testing::Values(Language::Chinese, Language::English),
                         [](const auto& info) {
                           return std::string(info.param == Language::Chinese ? "Chinese" : "English");
                         });

}  // namespace
