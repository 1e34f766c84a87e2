#include "window/SoundPanel.h"

#include <QComboBox>
#include <QLineEdit>

#include "instrument/Instrument.h"
#include "window/KnobPlaces.h"
#include "window/KnobWidget.h"
#include "common/Twips.h"
#include "window/WindowFonts.h"
#include "window/WindowLabel.h"
#include "window/WindowText.h"

namespace {

const QColor kCaptionColour(107, 115, 116);
constexpr double kCaptionTop = 2130;
constexpr double kBoxTop = 2360;
constexpr double kBoxHeight = 300;

void styleBox(QWidget* box) {
  box->setStyleSheet(
      "color: rgb(64,64,64); background-color: rgb(159,164,164);"
      "selection-background-color: rgb(0,120,215); border: 1px solid rgb(110,116,117);");
}

}  // namespace

SoundPanel::SoundPanel(instrument::Instrument& instrument, QWidget* window)
    : QWidget(window), instrument_(instrument) {
  setGeometry(window->rect());
  addKnob(instrument::Knob::Octave, QStringLiteral("音高调节"));
  addKnob(instrument::Knob::Volume, QStringLiteral("音量调节"));
  addCaption(QStringLiteral("音 长"), 7440, 495);
  addCaption(QStringLiteral("音 调"), 8520, 735);
  addCaption(QStringLiteral("乐 器"), 9960, 735);
  addNoteLengthBox();
  addLists();
  setMask(controlsArea_);
  showValues();
}

void SoundPanel::addCaption(const QString& text, double left, double width) {
  auto* label = new WindowLabel(text, this, twips::rect(left, kCaptionTop, width, 255), kCaptionColour,
                                windowfonts::defaultFont());
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  controlsArea_ += label->geometry();
}

void SoundPanel::addKnob(instrument::Knob which, const QString& tooltip) {
  auto* knob = new KnobWidget(this);
  knob->setToolTip(tooltip);
  connect(knob, &KnobWidget::pressed, this, [this, which](double y) { instrument_.knobPressed(which, y); });
  connect(knob, &KnobWidget::moved, this, [this, which](double y) { instrument_.knobMoved(which, y); });
  connect(knob, &KnobWidget::released, this, [this, which] { instrument_.knobReleased(which); });
  knobs_[instrument::indexOf(which)] = knob;
  const double left = knobplaces::leftOf(which);
  controlsArea_ += twips::rect(left, knobplaces::kTravelTop, knobplaces::kWidth,
                               knobplaces::kTravelBottom - knobplaces::kTravelTop + knobplaces::kHeight);
}

void SoundPanel::addNoteLengthBox() {
  noteLengthBox_ = new QLineEdit(QStringLiteral("100"), this);
  noteLengthBox_->setGeometry(twips::rect(7320, kBoxTop, 735, kBoxHeight));
  noteLengthBox_->setAlignment(Qt::AlignCenter);
  styleBox(noteLengthBox_);
  connect(noteLengthBox_, &QLineEdit::textChanged, this,
          [this](const QString& text) { instrument_.noteLengthEdited(text); });
  controlsArea_ += noteLengthBox_->geometry();
}

void SoundPanel::addLists() {
  auto addList = [this](double left, const QStringList& entries) {
    auto* list = new QComboBox(this);
    list->setGeometry(twips::rect(left, kBoxTop, 1335, kBoxHeight));
    list->addItems(entries);
    list->setCurrentIndex(-1);
    styleBox(list);
    controlsArea_ += list->geometry();
    return list;
  };
  transposeList_ = addList(8160, windowtext::transposeNames());
  connect(transposeList_, &QComboBox::activated, this, [this](int index) { instrument_.selectTranspose(index); });
  instrumentList_ = addList(9600, windowtext::instrumentNames());
  instrumentList_->setMaxVisibleItems(16);
  connect(instrumentList_, &QComboBox::activated, this, [this](int index) { instrument_.selectInstrument(index); });
}

void SoundPanel::showValues() {
  if (transposeList_->currentIndex() != instrument_.transposeChoice())
    transposeList_->setCurrentIndex(instrument_.transposeChoice());
  if (instrumentList_->currentIndex() != instrument_.instrumentChoice())
    instrumentList_->setCurrentIndex(instrument_.instrumentChoice());
  for (instrument::Knob knob : {instrument::Knob::Octave, instrument::Knob::Volume})
    knobs_[instrument::indexOf(knob)]->placeAt(knobplaces::leftOf(knob), instrument_.knobTop(knob));
}
