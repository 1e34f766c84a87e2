// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/keyboard/KeyboardAccessibility.h"

#include <QAccessibleWidget>
#include <algorithm>
#include <iterator>

#include "window/keyboard/KeyboardWidget.h"

namespace window {
namespace {

// The key struck last: a text without a widget of its own.
class StruckKeyAccessible : public QAccessibleInterface {
 public:
  explicit StruckKeyAccessible(QAccessibleInterface* keyboard, KeyboardWidget* widget)
      : keyboard_(keyboard), widget_(widget) {}

  bool isValid() const override { return widget_ != nullptr; }
  // With no QObject behind it, Qt cannot find this interface through an object, so
  // KeyboardAccessible registers it by hand.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return keyboard_->window(); }
  QAccessibleInterface* parent() const override { return keyboard_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  // Reads the note afresh on each query and stores nothing, so an announcement need only say that
  // the name changed. A negative note means that no key has been struck.
  QString text(QAccessible::Text which) const override {
    const int note = widget_->struckNote();
    switch (which) {
      case QAccessible::Name: return note < 0 ? NoteNames::tr("No key struck yet") : noteName(note, widget_->keyNotation());
      case QAccessible::Description: return NoteNames::tr("The key struck last");
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return keyboard_->rect(); }
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    return state;
  }

 private:
  QAccessibleInterface* keyboard_;
  KeyboardWidget* widget_;
};

// Shows the keyboard to assistive technology as a group with a single child, the key struck last,
// in place of one child per key.
class KeyboardAccessible : public QAccessibleWidget {
 public:
  explicit KeyboardAccessible(KeyboardWidget* widget)
      : QAccessibleWidget(widget, QAccessible::Grouping), struckKey_(new StruckKeyAccessible(this, widget)) {
    // Registering hands the child to Qt's cache, which then owns it. The destructor therefore
    // removes it by its id, and deleting struckKey_ as well would free it twice.
    struckKeyId_ = QAccessible::registerAccessibleInterface(struckKey_);
  }
  ~KeyboardAccessible() override { QAccessible::deleteAccessibleInterface(struckKeyId_); }

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override { return index == 0 ? struckKey_ : nullptr; }
  int indexOfChild(const QAccessibleInterface* child) const override { return child == struckKey_ ? 0 : -1; }
  // The child covers the same rectangle as the keyboard, so a lookup by position finds no child
  // and stays with the keyboard.
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

 private:
  StruckKeyAccessible* struckKey_;
  QAccessible::Id struckKeyId_ = 0;
};

// The black keys' places in an octave from C.
constexpr bool kSharp[] = {false, true, false, true, false, false, true, false, true, false, true, false};

QAccessibleInterface* keyboardInterface(const QString& className, QObject* object) {
  // Qt passes the class name as the meta-object has it, namespace included. Renaming or moving
  // KeyboardWidget means changing this string too, or the keyboard loses its struck-key child. The
  // match is also what justifies the cast.
  if (className == QLatin1String("window::KeyboardWidget"))
    return new KeyboardAccessible(static_cast<KeyboardWidget*>(object));
  return nullptr;
}

}  // namespace

// Names a MIDI note with middle C as C4: 60 gives place 0 and octave 60 / 12 - 1 = 4, and 61 gives
// C♯4.
QString noteName(int note) {
  static constexpr const char* kLetters[] = {"C", "C", "D", "D", "E", "F", "F", "G", "G", "A", "A", "B"};
  // The remainder of a negative number is negative in C++, so 12 is added before taking it again:
  // -1 gives 11, a valid index.
  const int inOctave = ((note % 12) + 12) % 12;
  // Taking the place off first makes the division exact, so negative notes do not round towards
  // zero.
  const int octave = (note - inOctave) / 12 - 1;
  const QString letter = QString::fromLatin1(kLetters[inOctave]);
  return kSharp[inOctave] ? NoteNames::tr("%1♯%2", "a sharp note: its letter, then its octave").arg(letter).arg(octave)
                          : letter + QString::number(octave);
}

// Builds the name in two steps, degree and then register: 66 is place 6, digit 4 raised, in
// register 5, so "middle sharp 4" in English.
QString numberedNoteName(int note) {
  // The registers by their octave dots, five below middle C's octave to five
  // above: MIDI notes 0 to 127.
  static constexpr struct {
    // The comment is part of the lookup key, so tr() needs the same pair that was marked for
    // extraction.
    const char* source;
    const char* comment;
  } kRegisters[] = {
      QT_TRANSLATE_NOOP3("NoteNames", "five octaves low %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "four octaves low %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "three octaves low %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "two octaves low %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "low %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "middle %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "high %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "two octaves high %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "three octaves high %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "four octaves high %1", "numbered notation: a register"),
      QT_TRANSLATE_NOOP3("NoteNames", "five octaves high %1", "numbered notation: a register")};
  // A raised note repeats the digit of the note below it; kSharp tells the two apart.
  static constexpr int kDigits[] = {1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7};
  const int inOctave = ((note % 12) + 12) % 12;
  const int octaveFromMidiZero = (note - inOctave) / 12;  // 5 for MIDI 60 to 71: no dots
  const QString digit = QString::number(kDigits[inOctave]);
  const QString degree =
      kSharp[inOctave] ? NoteNames::tr("sharp %1", "numbered notation: a raised digit").arg(digit) : digit;
  // Notes 0 to 127 give 0 to 10, which fits the table; anything beyond takes the nearest register.
  const int index = std::clamp(octaveFromMidiZero, 0, static_cast<int>(std::size(kRegisters)) - 1);
  return NoteNames::tr(kRegisters[index].source, kRegisters[index].comment).arg(degree);
}

QString noteName(int note, KeyNotation notation) {
  return notation == KeyNotation::Numbered ? numberedNoteName(note) : noteName(note);
}

// Belongs before the keyboard's interface is first asked for, since Qt keeps the one it has
// already made for a widget.
void installKeyboardAccessibility() { QAccessible::installFactory(keyboardInterface); }

// Call it once struckNote() returns the new note, as listeners read the name back through text().
void announceStruckKey(KeyboardWidget& widget) {
  QAccessibleInterface* keyboard = QAccessible::queryAccessibleInterface(&widget);
  // The child is missing if Qt made the interface without this factory; then nothing is announced.
  if (!keyboard || !keyboard->child(0)) return;
  QAccessibleEvent event(keyboard->child(0), QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

}  // namespace window
