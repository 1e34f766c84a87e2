// SPDX-License-Identifier: GPL-3.0-or-later
// The window in either language, switched from its menu while it runs:
// every text it shows follows at once, and what the user typed, recorded or
// opened stays as it is.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "window/keyboard/KeyboardWidget.h"
#include "support/InstrumentRig.h"
#include "support/ScopedEnvironment.h"
#include "support/ScopedLanguage.h"
#include "support/SongFileBytes.h"
#include "window/AboutBox.h"
#include "window/MuteZone.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"
#include "window/SoundPanel.h"
#include "window/WindowLabel.h"
#include "window/WindowMenu.h"

namespace {

using instrument::Button;
using platform::Language;
using platform::LanguageChoice;

// Every text the window shows or tells about itself: labels, tooltips, list
// entries, the panel's button, the menu's entries, the key names' notation.
QStringList textsOf(window::MainWindow& w) {
  QStringList texts;
  // Labels and buttons go in even when empty, tooltips only when set, and duplicates are kept. Two
  // lists taken from one window can therefore be compared entry by entry, and a tooltip that
  // exists in only one language changes the length. The prefixes keep equal words apart, such as a
  // label and a button with the same text.
  for (QWidget* widget : w.findChildren<QWidget*>()) {
    if (!widget->toolTip().isEmpty()) texts << "tip:" + widget->toolTip();
    if (auto* label = qobject_cast<QLabel*>(widget)) texts << "label:" + label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) texts << "button:" + button->text();
    if (auto* list = qobject_cast<QComboBox*>(widget))
      for (int i = 0; i < list->count(); ++i) texts << "entry:" + list->itemText(i);
  }
  // A std::function, because the lambda calls itself for submenus and needs a name it can capture.
  // The menu is walked separately since a QAction is no widget and findChildren above doesn't
  // return it.
  std::function<void(QMenu&)> addMenu = [&](QMenu& menu) {
    texts << "menu:" + menu.title();
    for (QAction* action : menu.actions()) {
      texts << "action:" + action->text();
      if (action->menu()) addMenu(*action->menu());
    }
  };
  addMenu(w.menu().menu());
  for (auto* view : w.findChildren<window::KeyboardWidget*>())
    texts << (view->keyNotation() == window::KeyNotation::Numbered ? "notation:numbered" : "notation:letters");
  return texts;
}

void choose(window::MainWindow& w, LanguageChoice choice) {
  // The entry is found by the choice stored in its data, not by its text, so this works whichever
  // language the menu is in at the moment.
  for (QAction* entry : w.menu().languageMenu().actions())
    if (entry->data().toInt() == int(choice)) entry->trigger();
  // Qt posts LanguageChange to the top-level widgets instead of delivering it at once. Without
  // this flush a test would read the old texts, as no event loop runs between the switch and the
  // checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// Covers CJK punctuation and ideographs (U+3000 to U+9FFF) and the full-width forms, so a leftover
// "：" (U+FF1A) is caught as well as a leftover character.
const QRegularExpression kChinese(QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));

class WindowLanguage : public ::testing::Test {
 protected:
  // Declared before the language so that it is constructed first and destroyed last.
  TemporaryConfig config;  // the menu's choice is stored here
  const ScopedLanguage chinese{Language::Chinese};
};

TEST_F(WindowLanguage, TheMenuSwitchesEveryTextAtOnceAndBack) {
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  const QStringList chineseTexts = textsOf(w);
  // Proves that the window really starts in Chinese; otherwise the switch below could pass without
  // changing anything.
  ASSERT_TRUE(chineseTexts.contains(QStringLiteral("label:录 制")));
  ASSERT_TRUE(chineseTexts.contains(QStringLiteral("notation:numbered")));

  choose(w, LanguageChoice::English);
  const QStringList englishTexts = textsOf(w);
  // Equal length shows that no text was lost or added by the switch, for instance a list filled a
  // second time.
  EXPECT_EQ(englishTexts.size(), chineseTexts.size());
  // The entry for Chinese keeps its own script in both languages, so it is the one text excepted.
  for (const QString& text : englishTexts)
    EXPECT_TRUE(text == QStringLiteral("action:中文") || !text.contains(kChinese)) << text.toStdString();
  // The match is on whole strings with their prefix: "tip:Record a song" can't stand in for
  // "label:Record".
  for (const char* expected :
       {"label:Record", "label:Random", "label:Length", "label:Instrument", "label:Song:", "label:Artist:",
        "label:Free play", "label:Anonymous", "label:Donate to Tastiva", "tip:Record a song", "tip:Octave",
        "entry:Acoustic Grand Piano", "entry:Gunshot", "entry:C#", "button:OK", "menu:Language",
        "action:Automatic", "action:About Tastiva", "notation:letters"})
    EXPECT_TRUE(englishTexts.contains(expected)) << expected;
  // The name box is a line edit, which textsOf doesn't collect, so it is checked here.
  EXPECT_EQ(w.songNamePanel().songNameBox().text(), "Free play");
  EXPECT_EQ(platform::currentLanguageChoice(), LanguageChoice::English);
  // The closed instrument field reads whole in the new language's type.
  window::ListBox& instruments = w.soundPanel().instrumentList();
  EXPECT_EQ(instruments.shownText(), "Piano");
  EXPECT_EQ(instruments.toolTip(), "Acoustic Grand Piano");

  choose(w, LanguageChoice::Chinese);
  // The whole list must match, order included, so a text that stays English or moves fails here.
  EXPECT_EQ(textsOf(w), chineseTexts);
}

TEST_F(WindowLanguage, TheListsKeepTheirChoiceAndTheMenuTicksTheChoiceInForce) {
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  // Both indexes count from zero: transpose 3 runs C, C#, D, D#, hence the "D#" expected below.
  // The text may change with the language, the index may not.
  rig.instrument().panel().selectInstrument(52);
  rig.instrument().panel().selectTranspose(3);
  choose(w, LanguageChoice::English);
  EXPECT_EQ(w.soundPanel().instrumentList().currentText(), "Choir Aahs");
  EXPECT_EQ(w.soundPanel().transposeList().currentText(), "D#");
  choose(w, LanguageChoice::Automatic);
  EXPECT_EQ(w.soundPanel().instrumentList().currentIndex(), 52);
  // Automatic resolves to whichever language the system gives, so the expected name is taken from
  // the language in force. Comparing whole lists also proves that exactly one entry is ticked.
  QStringList ticked;
  for (QAction* entry : w.menu().languageMenu().actions())
    if (entry->isChecked()) ticked << entry->text();
  EXPECT_EQ(ticked, QStringList{platform::currentLanguage() == Language::Chinese ? QStringLiteral("自动")
                                                                                   : QStringLiteral("Automatic")});
}

// Only names still at their defaults follow the language: a name typed into
// the panel, recorded, or read from an opened song stays as it is.
TEST_F(WindowLanguage, OnlyDefaultNamesFollowTheLanguage) {
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  window::SongNamePanel& panel = w.songNamePanel();
  rig.instrument().clickButton(Button::Record);
  // Typed but not yet confirmed: the switch comes while the prompt is open, with one name changed
  // and the other still at its default.
  panel.performerBox().setText(QStringLiteral("张三"));
  choose(w, LanguageChoice::English);
  EXPECT_EQ(panel.songNameBox().text(), "Free play");
  EXPECT_EQ(panel.performerBox().text(), QStringLiteral("张三"));
  EXPECT_EQ(w.songNameLabel().text(), "Free play") << "nothing was recorded yet";

  QTest::mouseClick(&panel.okButton(), Qt::LeftButton);
  // The first Record asked for the names and OK started the recording; this second click ends it,
  // so the names now belong to a finished song.
  rig.instrument().clickButton(Button::Record);
  choose(w, LanguageChoice::Chinese);
  EXPECT_EQ(w.songNameLabel().text(), "Free play") << "the song was recorded under this name";
  EXPECT_EQ(w.performerLabel().text(), QStringLiteral("张三"));
  EXPECT_EQ(rig.instrument().recording().songNames().songName, "Free play");
}

// A new song's default names go into the file as they are shown: in English
// they are ASCII, which the header's code page holds byte for byte.
TEST_F(WindowLanguage, ASongRecordedInEnglishCarriesTheEnglishDefaultNames) {
  // Installed over the fixture's Chinese, and before the rig so that the window is built in
  // English. It goes out of scope before the fixture's own.
  const ScopedLanguage english(Language::English);
  InstrumentRig rig;
  rig.show();
  rig.instrument().clickButton(Button::Record);
  ASSERT_TRUE(rig.instrument().recording().confirmSongName({}));
  rig.instrument().lowerKeyboard().playKey(24, 1);
  rig.instrument().clickButton(Button::Record);
  // Read only after the second Record click has ended the recording.
  const QByteArray song = fileBytes(rig.instrument().library().workingFile());
  EXPECT_TRUE(song.startsWith("\"Free play\",\"Anonymous\"\r\n")) << song.left(30).toStdString();
}

TEST_F(WindowLanguage, TheAboutBoxAndTheDialogsSpeakTheLanguage) {
  WindowRig rig;
  rig.show();
  const window::AboutFacts facts{{}, "/songs", "/settings.conf"};
  EXPECT_TRUE(window::aboutText(facts).contains(QStringLiteral("音色库：无"))) << window::aboutText(facts).toStdString();
  // The dialogs get no answer, as only the title and filter they are asked with matter here.
  rig.dialogs.answer.reset();
  rig.instrument().clickButton(Button::Save);
  EXPECT_EQ(rig.dialogs.title, QStringLiteral("保存音乐"));
  EXPECT_EQ(rig.dialogs.filter, QStringLiteral("  *.kzl(KZ音乐文件 ) (*.kzl)"));
  choose(rig.window(), LanguageChoice::English);
  // The same facts give the other language, because the text is composed anew at each call.
  EXPECT_TRUE(window::aboutText(facts).contains("Soundfont: none")) << window::aboutText(facts).toStdString();
  rig.instrument().clickButton(Button::Open);
  EXPECT_EQ(rig.dialogs.title, "Open a song");
  EXPECT_EQ(rig.dialogs.filter, "Tastiva songs (*.kzl)");
}

// The key-name strip: numbered notation in Chinese, letter names in English,
// each C with its octave, C2 on the first key.
TEST(KeyNameStrip, LetterNamesRunFromC2ToC7WithTheOctaveOnEachC) {
  QStringList names;
  // Black keys have no name on the strip. Five octaves of seven white keys plus C7, D and E make
  // the 38 names expected.
  for (int key = 0; key < keyboard::kKeyCount; ++key)
    if (!keyboard::isBlackKey(key)) names << window::keyNameText(key, window::KeyNotation::LetterNames);
  EXPECT_EQ(names.join(' '),
            "C2 D E F G A B C3 D E F G A B C4 D E F G A B C5 D E F G A B C6 D E F G A B C7 D E");
  QStringList digits;
  for (int key = 0; key < 12; ++key)
    if (!keyboard::isBlackKey(key)) digits << window::keyNameText(key, window::KeyNotation::Numbered);
  EXPECT_EQ(digits.join(' '), "1 2 3 4 5 6 7");
}

TEST(KeyNameStrip, EachNotationPaintsItsOwnNames) {
  auto strip = [](window::KeyNotation notation) {
    QImage image(692, 74, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without the fill, two equal strips could compare as
    // different.
    image.fill(Qt::white);
    QPainter painter(&image);
    window::paintKeyNameStrip(painter, notation);
    // The painter must let go of the image before it is returned.
    painter.end();
    return image;
  };
  const QImage numbered = strip(window::KeyNotation::Numbered);
  const QImage letters = strip(window::KeyNotation::LetterNames);
  EXPECT_NE(numbered, letters);
  // Painting the same notation twice gives the same picture, so the difference above comes from
  // the notation alone.
  EXPECT_EQ(strip(window::KeyNotation::LetterNames), letters);
}

}  // namespace
