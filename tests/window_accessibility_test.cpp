// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader sees it through QAccessible: every control's
// name, role, value and state in the language installed, what a reader can
// do with them, and the order Tab goes through them.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "window/keyboard/KeyboardWidget.h"
#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"
#include "window/KnobWidget.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"
#include "window/SoundPanel.h"
#include "window/WindowLabel.h"

namespace {

using instrument::Button;
using instrument::Knob;
using platform::Language;

// Reads the window through Qt's accessibility interfaces and checks that what they report agrees
// with the widgets and with the instrument behind them. The small helpers fetch an object's
// interface, name or value. Each test installs a language first and builds its WindowRig after it,
// so that the window comes up in that language. Some tests only read; others press, set or type as
// a reader's user would and then look at the instrument for the effect. The interfaces belong to
// Qt, which caches them, so nothing here deletes one.
QAccessibleInterface* accessible(QObject* object) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  EXPECT_NE(face, nullptr) << object->metaObject()->className();
  return face;
}
QString name(QObject* object) { return accessible(object)->text(QAccessible::Name); }
QString value(QObject* object) { return accessible(object)->text(QAccessible::Value); }

// Matches by the address of the keyboard shown, so the result does not hang on the order in which
// the window's children were made. It returns a reference, so a miss has to throw.
window::KeyboardWidget& view(window::MainWindow& w, keyboard::PianoKeyboard& keyboard) {
  for (auto* v : w.findChildren<window::KeyboardWidget*>())
    if (&v->keyboard() == &keyboard) return *v;
  throw std::logic_error("no view of that keyboard");
}

// One row of expectations. The widget belongs to the rig's window, so a row must not outlive its
// rig. The texts are UTF-8. For the ComboBox role they are the text of the list's label, not the
// name of the list itself.
struct Control {
  QWidget* widget;
  QAccessible::Role role;
  const char* english;
  const char* chinese;
};

// Built anew for each rig, since it holds pointers to that rig's widgets. The song-name panel's
// boxes and buttons are in it although the test never opens the panel: a hidden widget still
// answers for its role, name and description.
std::vector<Control> controlsOf(WindowRig& rig) {
  window::MainWindow& w = rig.window();
  window::SoundPanel& panel = w.soundPanel();
  window::SongNamePanel& names = w.songNamePanel();
  const auto push = QAccessible::Button;
  const auto toggle = QAccessible::CheckBox;  // Orca says a check box's state, not a push button's
  return {
      {&w.button(Button::Record), toggle, "Record", "录制"},
      {&w.button(Button::Play), push, "Play", "播放"},
      {&w.button(Button::Stop), push, "Stop", "停止"},
      {&w.button(Button::Save), push, "Save", "保存"},
      {&w.button(Button::Open), push, "Open", "打开"},
      {&w.button(Button::KeyNames), push, "Key names", "键名"},
      {&w.button(Button::AutoMute), toggle, "Auto-mute", "自动消音"},
      {&w.button(Button::Lock), toggle, "Lock", "锁定"},
      {&w.button(Button::Random), push, "Random player", "随机弹奏"},
      {&w.button(Button::Close), push, "Close", "关闭"},
      {&panel.knob(Knob::Octave), QAccessible::Slider, "Octave", "音高"},
      {&panel.knob(Knob::Volume), QAccessible::Slider, "Volume", "音量"},
      {&panel.noteLengthBox(), QAccessible::EditableText, "Note length", "音长"},
      {&panel.transposeList(), QAccessible::ComboBox, "Key", "音调"},
      {&panel.instrumentList(), QAccessible::ComboBox, "Instrument", "乐器"},
      {&view(w, rig.instrument().lowerKeyboard()), QAccessible::Grouping, "Lower keyboard", "下键盘"},
      {&view(w, rig.instrument().upperKeyboard()), QAccessible::Grouping, "Upper keyboard", "上键盘"},
      {&w.songNameLabel(), QAccessible::StaticText, "Song name: Free play", "音乐名：自由弹奏"},
      {&w.performerLabel(), QAccessible::StaticText, "Artist: Anonymous", "演奏者：佚名"},
      {&names.songNameBox(), QAccessible::EditableText, "Song name", "音乐名"},
      {&names.performerBox(), QAccessible::EditableText, "Artist", "演奏者"},
      {&names.okButton(), push, "OK", "确  定"},
      {&names.cancelButton(), push, "Cancel", "取  消"},
  };
}

TEST(WindowAccessibility, EveryControlHasItsRoleNameAndDescriptionInEitherLanguage) {
  for (Language language : {Language::English, Language::Chinese}) {
    const ScopedLanguage installed(language);
    WindowRig rig("https://example.org/donate");
    rig.show();
    for (const Control& c : controlsOf(rig)) {
      const QString expected = QString::fromUtf8(language == Language::English ? c.english : c.chinese);
      QAccessibleInterface* face = accessible(c.widget);
      // accessible() only records a failure and still returns the null, so the test has to stop
      // here before it uses the pointer.
      ASSERT_NE(face, nullptr);
      EXPECT_EQ(face->role(), c.role) << expected.toStdString();
      if (c.role == QAccessible::ComboBox) {
        // A list is read by its label, then its entry (on Linux its name is the entry).
        const auto labels = face->relations(QAccessible::Label);
        // Fatal, because first() on an empty list would be undefined.
        ASSERT_EQ(labels.size(), 1) << expected.toStdString();
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), expected);
        // The cast relies on the table giving the ComboBox role to the panel's two lists and to
        // nothing else.
        EXPECT_EQ(face->text(QAccessible::Value), static_cast<QComboBox*>(c.widget)->currentText());
        EXPECT_FALSE(face->text(QAccessible::Value).isEmpty());
        continue;
      }
      EXPECT_EQ(face->text(QAccessible::Name), expected);
      EXPECT_FALSE(face->text(QAccessible::Description).isEmpty()) << expected.toStdString();
    }
    QAccessibleInterface* window = accessible(&rig.window());
    EXPECT_EQ(window->text(QAccessible::Name), "Tastiva");
    EXPECT_EQ(window->role(), QAccessible::Window);
  }
}

// Whatever the window holds that takes the focus, or plays, is named and
// described: a control added later without them shows here.
TEST(WindowAccessibility, NothingTheUserReachesIsNameless) {
  const ScopedLanguage english(Language::English);
  WindowRig rig;
  rig.show();
  rig.instrument().clickButton(Button::Record);  // the song-name panel is up
  int reached = 0;
  for (QWidget* widget : rig.window().findChildren<QWidget*>()) {
    // TabFocus is one bit of the policy, so widgets with StrongFocus or WheelFocus count as well.
    // The keyboards are taken by their type, because Tab does not stop on them and the policy
    // would miss them.
    const bool reachable = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<window::KeyboardWidget*>(widget);
    // isVisibleTo() asks whether the widget shows when the window does, which leaves out the
    // hidden ones without depending on the window being on the screen.
    if (!reachable || !widget->isVisibleTo(&rig.window())) continue;
    ++reached;
    QAccessibleInterface* face = accessible(widget);
    EXPECT_FALSE(face->text(QAccessible::Name).isEmpty()) << widget->metaObject()->className();
    EXPECT_FALSE(face->text(QAccessible::Description).isEmpty()) << face->text(QAccessible::Name).toStdString();
  }
  // Without a lower bound the test would pass if the filter above let nothing through.
  EXPECT_GE(reached, 21);
}

TEST(WindowAccessibility, TheKnobsAreSlidersWithTheirValueAndRangeWhichAReaderCanSet) {
  const ScopedLanguage english(Language::English);
  WindowRig rig;
  rig.show();
  window::KnobWidget& octave = rig.window().soundPanel().knob(Knob::Octave);
  window::KnobWidget& volume = rig.window().soundPanel().knob(Knob::Volume);
  QAccessibleValueInterface* octaveValue = accessible(&octave)->valueInterface();
  QAccessibleValueInterface* volumeValue = accessible(&volume)->valueInterface();
  ASSERT_TRUE(octaveValue && volumeValue);
  // Base note 36: the lowest key is C2. Volume at the top: the loudest, 127.
  EXPECT_EQ(octaveValue->currentValue().toInt(), 2);
  // The value is the octave of the lowest key, base note / 12 - 1: base note 0 gives -1, 36 gives
  // 2 and 48 gives 3. The range -1 to 3 thus stands for base notes 0 to 48.
  EXPECT_EQ(octaveValue->minimumValue().toInt(), -1);
  EXPECT_EQ(octaveValue->maximumValue().toInt(), 3);
  EXPECT_EQ(value(&octave), "C2");
  EXPECT_EQ(volumeValue->currentValue().toInt(), 127);
  EXPECT_EQ(volumeValue->minimumValue().toInt(), 0);
  EXPECT_EQ(volumeValue->maximumValue().toInt(), 127);

  instrument::Instrument& m = rig.instrument();
  // Octave 3 is base note (3 + 1) * 12 = 48. It has to arrive both in the keyboard that plays and
  // in the panel's own state, or the knob and the sound would part.
  octaveValue->setCurrentValue(3);
  EXPECT_EQ(m.activeKeyboard().baseNote(), 48);
  EXPECT_EQ(m.panel().state().baseNote, 48);
  EXPECT_EQ(value(&octave), "C3");
  volumeValue->setCurrentValue(100);
  EXPECT_EQ(m.activeKeyboard().velocity(), 100);
  EXPECT_EQ(volumeValue->currentValue().toInt(), 100);
  volumeValue->setCurrentValue(500);  // beyond the range: its end
  EXPECT_EQ(m.activeKeyboard().velocity(), 127);

  // The knob moved with the mouse: the value follows.
  m.panel().applyBaseNote(0);
  EXPECT_EQ(octaveValue->currentValue().toInt(), -1);
  EXPECT_EQ(value(&octave), "C-1");

  // With the focus, - and = step the knob (keys that play nothing).
  QTest::keyClick(&octave, Qt::Key_Equal);
  EXPECT_EQ(m.activeKeyboard().baseNote(), 12);
  // One step is an octave of 12. The knob went from 0 to 12 above; the first Minus brings it back
  // to 0 and the second must leave it there.
  QTest::keyClick(&octave, Qt::Key_Minus);
  QTest::keyClick(&octave, Qt::Key_Minus);
  EXPECT_EQ(m.activeKeyboard().baseNote(), 0) << "no step below the lowest";
}

TEST(WindowAccessibility, ButtonsThatStandForAStateAreCheckedWhileItHolds) {
  const ScopedLanguage english(Language::English);
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  // Asks anew at each call: the state comes back as a copy, and one kept from earlier would not
  // follow the button.
  auto state = [&](Button b) { return accessible(&w.button(b))->state(); };
  for (Button b : {Button::Record, Button::Lock, Button::AutoMute}) {
    EXPECT_TRUE(state(b).checkable);
    EXPECT_FALSE(state(b).checked);
  }
  EXPECT_FALSE(state(Button::Play).checkable);

  // Presses through the action interface, the way a reader does, so the test covers that path as
  // well as the button's own.
  accessible(&w.button(Button::Lock))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(state(Button::Lock).checked);
  EXPECT_TRUE(rig.instrument().playback().player().locked());
  accessible(&w.button(Button::Record))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Pressing Record only brings up the song-name panel. The recording starts with OK, so the
  // checked state is read after this click.
  w.songNamePanel().okButton().click();
  EXPECT_TRUE(state(Button::Record).checked) << "recording";
  EXPECT_TRUE(state(Button::Play).disabled);
  accessible(&w.button(Button::Play))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_FALSE(rig.instrument().playback().player().playing()) << "a disabled button does nothing";
  // The button is still checked from the recording begun above, so this press ends it and the
  // check mark goes.
  QTest::keyClick(&w.button(Button::Record), Qt::Key_Return);  // Return presses the focused button
  EXPECT_FALSE(state(Button::Record).checked);
  EXPECT_FALSE(rig.instrument().recording().isOn());
}

// Each keyboard's struck key is named after the note that sounds.
TEST(WindowAccessibility, TheKeyboardsNameTheNoteStruckLast) {
  for (Language language : {Language::English, Language::Chinese}) {
    const ScopedLanguage installed(language);
    WindowRig rig;
    rig.show();
    instrument::Instrument& m = rig.instrument();
    QAccessibleInterface* lower = accessible(&view(rig.window(), m.lowerKeyboard()));
    QAccessibleInterface* upper = accessible(&view(rig.window(), m.upperKeyboard()));
    ASSERT_EQ(lower->childCount(), 1);
    // Fetched once and used to the end of the loop: the child stays the same object while its name
    // changes with each note.
    QAccessibleInterface* struck = lower->child(0);
    EXPECT_EQ(struck->role(), QAccessible::StaticText);
    EXPECT_EQ(struck->parent(), lower);
    EXPECT_EQ(lower->indexOfChild(struck), 0);
    EXPECT_EQ(struck->text(QAccessible::Name), language == Language::English ? "No key struck yet" : "还没有弹键");

    m.lowerKeyboard().playKey(24, 1);  // base note 36 + 24: middle C
    EXPECT_EQ(struck->text(QAccessible::Name), "C4");
    // This first strike makes the upper keyboard the active one, which is the one the
    // transposition below goes to.
    m.upperKeyboard().playKey(0, 1);
    m.panel().selectTranspose(1);  // the upper keyboard is active now
    rig.advance(20);       // its key is up again
    // Key 0 sounded C2, note 36, before; transposed by 1 it is 37, C sharp 2. The name therefore
    // follows the note that sounds, not the key that was struck.
    m.upperKeyboard().playKey(0, 1);
    EXPECT_EQ(upper->child(0)->text(QAccessible::Name), language == Language::English ? "C♯2" : QStringLiteral("升C2"));
    EXPECT_EQ(struck->text(QAccessible::Name), "C4") << "each keyboard its own";
  }
}

TEST(WindowAccessibility, TheDisplayAndTheLinkReadAsTheyShow) {
  const ScopedLanguage english(Language::English);
  WindowRig rig("https://example.org/donate");
  rig.show();
  window::MainWindow& w = rig.window();
  rig.instrument().clickButton(Button::Record);
  // Hands the names straight to the recording without the panel's boxes; the labels must pick them
  // up all the same.
  ASSERT_TRUE(rig.instrument().recording().confirmSongName({QStringLiteral("月光"), QStringLiteral("我")}));
  EXPECT_EQ(name(&w.songNameLabel()), QStringLiteral("Song name: 月光"));
  EXPECT_EQ(value(&w.songNameLabel()), QStringLiteral("月光"));
  EXPECT_EQ(name(&w.performerLabel()), QStringLiteral("Artist: 我"));
  rig.advance(10);
  // Compared with the label's own text, so the check holds whatever the time and its format are.
  EXPECT_EQ(name(&w.clockLabel()), "Time: " + w.clockLabel().text());

  // Nothing but isLink() tells the link from the window's other labels, so all of them are
  // searched.
  window::WindowLabel* link = nullptr;
  for (auto* label : w.findChildren<window::WindowLabel*>())
    if (label->isLink()) link = label;
  ASSERT_NE(link, nullptr);
  QAccessibleInterface* face = accessible(link);
  EXPECT_EQ(face->role(), QAccessible::Link);
  EXPECT_EQ(face->text(QAccessible::Name), "Donate to Tastiva");
  EXPECT_EQ(face->text(QAccessible::Description), "Tastiva's donation website");
  face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QTest::keyClick(link, Qt::Key_Return);
  // The press action and the Return key must each open the address exactly once, which makes two
  // equal entries.
  EXPECT_EQ(rig.openedUrls, (std::vector<QString>{"https://example.org/donate", "https://example.org/donate"}));
}

// Tab runs over the window's controls in the order they stand, left to right
// and top to bottom, and never onto the keyboards.
TEST(WindowAccessibility, TabGoesThroughTheControlsInTheOrderTheyStand) {
  const ScopedLanguage english(Language::English);
  WindowRig rig;
  rig.show();
  QWidget* first = nullptr;
  for (auto* label : rig.window().findChildren<window::WindowLabel*>())
    if (label->isLink()) first = label;
  ASSERT_NE(first, nullptr);
  QStringList order;
  // Qt links a window's widgets in a closed ring, so the walk may begin at any of them and is over
  // when it is back at the link.
  QWidget* at = first;
  do {
    // The ring also holds widgets that Tab passes over, so the same conditions are applied here:
    // the hidden song-name panel drops out this way. The name set on the widget comes first,
    // because the interface's name for a list can be its current entry.
    if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(&rig.window()) && at->isEnabled())
      order << (at->accessibleName().isEmpty() ? name(at) : at->accessibleName());
    at = at->nextInFocusChain();
  } while (at != first && order.size() < 40);
  EXPECT_EQ(order.join(", ").toStdString(),
            "Donate to Tastiva, Octave, Volume, Record, Play, Stop, Save, Open, Key names, Auto-mute, Lock, "
            "Note length, Key, Instrument, Random player, Close");
}

}  // namespace
