// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SoundPanel.h"

#include <QEvent>
#include <algorithm>
#include <QLineEdit>

#include "instrument/Instrument.h"
#include "platform/Language.h"
#include "platform/Settings.h"
#include "window/KnobScale.h"
#include "window/keyboard/KeyboardAccessibility.h"
#include "window/KnobPlaces.h"
#include "window/KnobWidget.h"
#include "window/ListBox.h"
#include "window/WindowAccessibility.h"
#include "common/Twips.h"
#include "window/WindowFonts.h"
#include "window/WindowLabel.h"
#include "window/WindowText.h"
#include "window/pictures/Pictures.h"

namespace window {

namespace {

const QColor kCaptionColour(107, 115, 116);
const QColor kHighContrastCaption(0, 0, 0);
constexpr double kCaptionTop = 2130;
constexpr double kBoxTop = 2360;
constexpr double kBoxHeight = 300;
// The gaps between the boxes are equal: the note-length box ends at 7320 + 735 = 8055, 105 before
// the key list, which ends at 8160 + 1335 = 9495, 105 before the instrument list.
constexpr double kNoteLengthLeft = 7320, kNoteLengthWidth = 735;
constexpr double kListWidth = 1335;
constexpr double kTransposeListLeft = 8160, kInstrumentListLeft = 9600;

// The box and its list when open; the box with the focus is ringed in the
// colour of the buttons' focus ring. High contrast: black on white.
void styleBox(QWidget* box, platform::Contrast contrast) {
  // Each single arg() fills the lowest marker left, so the ring's three numbers go to %1, %2 and
  // %3 although these stand last in the text. The final arg() fills %4, %5 and %6 together, so the
  // order of its three colours matters.
  const auto& ring = pictures::kFocusRingRgb;
  const bool high = contrast == platform::Contrast::High;
  box->setStyleSheet(QStringLiteral("* { color: %4; background-color: %5; selection-background-color: rgb(0,120,215);"
                                    " border: 1px solid %6; }"
                                    " QComboBox:focus, QLineEdit:focus { border: 2px solid rgb(%1,%2,%3); }")
                         .arg(ring[0])
                         .arg(ring[1])
                         .arg(ring[2])
                         .arg(high ? "black" : "rgb(64,64,64)", high ? "white" : "rgb(159,164,164)",
                              high ? "black" : "rgb(110,116,117)"));
}

}  // namespace

// Builds the controls first, because the later steps rely on them: the buddies need the boxes,
// retranslate() builds the mask from the area that the add functions collect, and showValues() can
// select a list entry only once retranslate() has filled the lists.
SoundPanel::SoundPanel(instrument::Instrument& instrument, QWidget* window)
    : QWidget(window), instrument_(instrument), knobDrags_(instrument) {
  setGeometry(window->rect());
  addKnob(instrument::Knob::Octave);
  addKnob(instrument::Knob::Volume);
  // A caption wider than its place may grow over the width of the box below it.
  captions_[NoteLengthCaption] = addCaption(7440, 495, kNoteLengthLeft, kNoteLengthWidth);
  captions_[KeyCaption] = addCaption(8520, 735, kTransposeListLeft, kListWidth);
  captions_[InstrumentCaption] = addCaption(9960, 735, kInstrumentListLeft, kListWidth);
  addNoteLengthBox();
  addLists();
  // Screen readers on Linux name a list by the label it has, not its own name.
  captions_[NoteLengthCaption]->setBuddy(noteLengthBox_);
  captions_[KeyCaption]->setBuddy(transposeList_);
  captions_[InstrumentCaption]->setBuddy(instrumentList_);
  retranslate();
  showValues();
}

// The first pair of numbers is the caption's usual place, the second the room it may grow into.
// The key caption, for example, starts out 735 wide at 8520 but may spread from 8160 to 9495, the
// width of its list.
WindowLabel* SoundPanel::addCaption(double left, double width, double roomLeft, double roomWidth) {
  auto* label = new WindowLabel(QString(), this, twips::rect(left, kCaptionTop, width, 255), kCaptionColour,
                                windowfonts::defaultFont());
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  const QRect room = twips::rect(roomLeft, kCaptionTop, roomWidth, 255);
  // QRect::right() is the last pixel inside, one less than left plus width. For a left of 100 and
  // a width of 50 it gives 149, and the 1 added makes it the edge, 150.
  label->setRoom(room.left(), room.right() + 1);
  return label;
}

// The knob's signals carry only a position or a value, not which knob it is, so each connection
// adds that. It is captured by value because the parameter is gone when the signals arrive.
void SoundPanel::addKnob(instrument::Knob which) {
  auto* knob = new KnobWidget(this);
  connect(knob, &KnobWidget::pressed, this, [this, which](double y) { knobDrags_.pressed(which, y); });
  connect(knob, &KnobWidget::moved, this, [this, which](double y) { knobDrags_.moved(which, y); });
  connect(knob, &KnobWidget::released, this, [this, which] { knobDrags_.released(which); });
  // A value asked for by a screen reader or a key: the octave is the one of the lowest key's C.
  connect(knob, &KnobWidget::valueRequested, this, [this, which](int value) {
    // Turns the octave into the base note of its C: 2 becomes (2 + 1) * 12 = 36, and -1 becomes 0.
    // This must stay the inverse of the division in showValues(), or a value asked for would come
    // back as another one.
    if (which == instrument::Knob::Octave)
      instrument_.panel().applyBaseNote(static_cast<std::int16_t>((value + 1) * 12));
    else
      instrument_.panel().applyVelocity(static_cast<std::int16_t>(value));
  });
  knobs_[instrument::indexOf(which)] = knob;
  const double left = knobplaces::leftOf(which);
  // Takes in the whole track, not just the knob's present place, since the mask would otherwise
  // cut the knob off as it moves. The knob's height is added because the travel is measured at its
  // top edge.
  controlsArea_ += twips::rect(left, knobplaces::kTravelTop, knobplaces::kWidth,
                               knobplaces::kTravelBottom - knobplaces::kTravelTop + knobplaces::kHeight);
}

void SoundPanel::addNoteLengthBox() {
  // The starting text is set before the connection below exists, so it is not reported to the
  // instrument as an edit.
  noteLengthBox_ = new QLineEdit(QStringLiteral("100"), this);
  noteLengthBox_->setGeometry(twips::rect(kNoteLengthLeft, kBoxTop, kNoteLengthWidth, kBoxHeight));
  noteLengthBox_->setAlignment(Qt::AlignCenter);
  styleBox(noteLengthBox_, contrast_);
  // Fires on each change of the text, also one made by code, and passes it on as it stands. The
  // receiver therefore sees half-typed entries and an empty box too.
  connect(noteLengthBox_, &QLineEdit::textChanged, this,
          [this](const QString& text) { instrument_.panel().noteLengthEdited(text); });
  controlsArea_ += noteLengthBox_->geometry();
}

void SoundPanel::addLists() {
  // Collects each list's place for the mask as it is built; a list left out of controlsArea_ would
  // be invisible and out of the mouse's reach.
  auto addList = [this](double left) {
    auto* list = new ListBox(this);
    list->setGeometry(twips::rect(left, kBoxTop, kListWidth, kBoxHeight));
    styleBox(list, contrast_);
    controlsArea_ += list->geometry();
    return list;
  };
  transposeList_ = addList(kTransposeListLeft);
  // activated comes only from a choice by the user. The index that showValues() sets does not
  // raise it, so showing a value never sends it back to the instrument.
  connect(transposeList_, &QComboBox::activated, this,
          [this](int index) { instrument_.panel().selectTranspose(index); });
  instrumentList_ = addList(kInstrumentListLeft);
  instrumentList_->setMaxVisibleItems(16);
  connect(instrumentList_, &QComboBox::activated, this,
          [this](int index) { instrument_.panel().selectInstrument(index); });
}

// Needs the boxes and captions built. The contrast is also kept in contrast_, which the functions
// that build the boxes read for their first look.
void SoundPanel::setContrast(platform::Contrast contrast) {
  contrast_ = contrast;
  for (QWidget* box : {static_cast<QWidget*>(noteLengthBox_), static_cast<QWidget*>(transposeList_),
                       static_cast<QWidget*>(instrumentList_)})
    styleBox(box, contrast);
  for (WindowLabel* caption : captions_)
    caption->setTextColour(contrast == platform::Contrast::High ? kHighContrastCaption : kCaptionColour);
}

void SoundPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QWidget::changeEvent(event);
}

void SoundPanel::retranslate() {
  const QFont font = windowfonts::defaultFont();
  captions_[NoteLengthCaption]->showText(tr("Length"), font);
  captions_[KeyCaption]->showText(tr("Key"), font);
  captions_[InstrumentCaption]->showText(tr("Instrument"), font);
  // Starts from a copy, because the captions' places can change with their texts. Adding them to
  // controlsArea_ itself would keep the places of earlier languages in the mask for good. Outside
  // the mask, mouse events go to the window underneath.
  QRegion area = controlsArea_;
  for (WindowLabel* caption : captions_) area += caption->geometry();
  setMask(area);

  knob(instrument::Knob::Octave).setToolTip(tr("Octave"));
  knob(instrument::Knob::Volume).setToolTip(tr("Volume"));
  knob(instrument::Knob::Octave).setAccessibleName(Accessibility::tr("Octave"));
  knob(instrument::Knob::Octave)
      .setAccessibleDescription(Accessibility::tr("The octave of the active keyboard's lowest key"));
  knob(instrument::Knob::Volume).setAccessibleName(Accessibility::tr("Volume"));
  knob(instrument::Knob::Volume).setAccessibleDescription(Accessibility::tr("How loud the active keyboard plays"));
  captions_[NoteLengthCaption]->setAccessibleName(Accessibility::tr("Note length"));
  captions_[KeyCaption]->setAccessibleName(Accessibility::tr("Key"));
  captions_[InstrumentCaption]->setAccessibleName(Accessibility::tr("Instrument"));
  noteLengthBox_->setAccessibleName(Accessibility::tr("Note length"));
  noteLengthBox_->setAccessibleDescription(
      Accessibility::tr("Milliseconds per step of a note's release, for both keyboards"));
  transposeList_->setAccessibleName(Accessibility::tr("Key"));
  transposeList_->setAccessibleDescription(Accessibility::tr("The key the active keyboard plays in"));
  instrumentList_->setAccessibleName(Accessibility::tr("Instrument"));
  instrumentList_->setAccessibleDescription(Accessibility::tr("The General MIDI instrument of the active keyboard"));
  // In English the lists speak the captions' smaller Latin type, in which
  // the short instrument names read whole.
  for (ListBox* list : {transposeList_, instrumentList_})
    list->setFont(platform::currentLanguage() == platform::Language::English ? font : QFont());
  transposeList_->replaceEntries(windowtext::transposeNames());
  instrumentList_->replaceEntries(windowtext::instrumentNames(), windowtext::instrumentShortNames());
}

// Copies the instrument's state to the controls, in one direction only. The knobs' values are
// worked out from their places on the track, so the number announced matches what is seen.
void SoundPanel::showValues() {
  // An index that is already right is left alone, so repeated calls do not disturb the list.
  if (transposeList_->currentIndex() != instrument_.panel().state().transposeChoice)
    transposeList_->setCurrentIndex(instrument_.panel().state().transposeChoice);
  if (instrumentList_->currentIndex() != instrument_.panel().state().instrumentChoice)
    instrumentList_->setCurrentIndex(instrument_.panel().state().instrumentChoice);
  for (instrument::Knob knob : {instrument::Knob::Octave, instrument::Knob::Volume})
    knobs_[instrument::indexOf(knob)]->placeAt(knobplaces::leftOf(knob), knobDrags_.top(knob));
  // What each knob's place stands for: the octave of the lowest key's C
  // (base note 36 is C2), the velocity (the top of the track is 128, which
  // the keyboards play as 127).
  const int baseNote = knobscale::baseNoteAt(knobDrags_.top(instrument::Knob::Octave));
  // Base note 36 gives 36 / 12 - 1 = 2. The limits -1 and 3 stand for base notes 0 and 48.
  knob(instrument::Knob::Octave).showValue(baseNote / 12 - 1, -1, 3, noteName(baseNote));
  const int velocity =
      std::min<int>(knobscale::velocityAt(knobDrags_.top(instrument::Knob::Volume)), 127);
  // At the top of the track the 128 has been cut to 127 above, which keeps the value within the
  // range given here.
  knob(instrument::Knob::Volume).showValue(velocity, 0, 127, QString::number(velocity));
}

}  // namespace window
