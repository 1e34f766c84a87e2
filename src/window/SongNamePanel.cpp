// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SongNamePanel.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "instrument/Instrument.h"
#include "common/Twips.h"
#include "window/WindowAccessibility.h"
#include "window/WindowFonts.h"

namespace window {

// Builds the six controls at fixed places, connects them, and leaves the panel hidden. The panel
// never hides itself on OK or Cancel: it only emits accepted() or cancelled(), and the rest is up
// to the listener.
SongNamePanel::SongNamePanel(QWidget* parent) : QFrame(parent) {
  setGeometry(twips::rect(3960, 1680, 3975, 1815));
  setAutoFillBackground(true);
  setContrast(platform::Contrast::Normal);
  auto label = [&](double top) {
    auto* l = new QLabel(this);
    // As tall as its box, its text centred on the box's.
    l->setGeometry(twips::rect(240, top, 735, 330));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  auto box = [&](double top) {
    auto* edit = new QLineEdit(this);
    edit->setAlignment(Qt::AlignCenter);
    // The limit of 20 characters holds for text set by code as well as for typed text.
    edit->setMaxLength(20);
    edit->setGeometry(twips::rect(1200, top, 2055, 330));
    return edit;
  };
  songNameLabel_ = label(240);
  songNameBox_ = box(240);
  songNameLabel_->setBuddy(songNameBox_);
  performerLabel_ = label(720);
  performerBox_ = box(720);
  performerLabel_->setBuddy(performerBox_);
  // OK and Cancel side by side, flush with the boxes' edges.
  okButton_ = new QPushButton(this);
  // The boxes run from 1200 to 1200 + 2055 = 3255. OK starts at 1200 and Cancel ends at 2400 + 855
  // = 3255, so a change to the box width must move Cancel too.
  okButton_->setGeometry(twips::rect(1200, 1320, 855, 375));
  connect(okButton_, &QPushButton::clicked, this, &SongNamePanel::accepted);
  cancelButton_ = new QPushButton(this);
  cancelButton_->setGeometry(twips::rect(2400, 1320, 855, 375));
  // Goes through cancel() instead of straight to the signal, because the old texts must be back
  // before anyone hears of it.
  connect(cancelButton_, &QPushButton::clicked, this, &SongNamePanel::cancel);
  for (QLineEdit* edit : {songNameBox_, performerBox_})
    connect(edit, &QLineEdit::returnPressed, this, &SongNamePanel::accepted);
  // Escape wherever the focus is in the window: the lists and knobs stay
  // usable while the panel is up, and a click there takes the focus away.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &SongNamePanel::cancel,
                               Qt::WindowShortcut);
  // A held Escape cancels once. Qt matches a shortcut only while its parent widget is visible, so
  // the hidden panel leaves Escape alone.
  escape->setAutoRepeat(false);
  // Needs all six controls to exist. On this first call the boxes and the remembered defaults are
  // both empty, so they match and the boxes receive their defaults.
  retranslate();
  // Without this the panel would appear together with its parent, as Qt shows children that were
  // not hidden explicitly.
  hide();
}

void SongNamePanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QFrame::changeEvent(event);
}

// Keeps the texts as they stand when the panel comes up; cancel() puts these back.
void SongNamePanel::showEvent(QShowEvent* event) {
  songNameShown_ = songNameBox_->text();
  performerShown_ = performerBox_->text();
  QFrame::showEvent(event);
}

// Restores both boxes before emitting, so a listener that reads them already sees the earlier
// texts.
void SongNamePanel::cancel() {
  songNameBox_->setText(songNameShown_);
  performerBox_->setText(performerShown_);
  emit cancelled();
}

// Each call replaces the whole sheet, which reaches the child controls too. The panel's rule names
// its class so that its border does not also land on the labels, which are frames themselves.
void SongNamePanel::setContrast(platform::Contrast contrast) {
  // A style sheet names a class of a namespace with "--" for "::".
  if (contrast == platform::Contrast::High) {
    setStyleSheet(
        "window--SongNamePanel { background-color: white; border: 1px solid black; }"
        "QLabel { color: black; background: transparent; }"
        "QLineEdit { color: black; background-color: white; border: 1px solid black; }"
        "QPushButton { color: black; background-color: white; border: 1px solid black; }"
        "QPushButton:pressed { background-color: rgb(200,200,200); }");
    return;
  }
  setStyleSheet(
      "window--SongNamePanel { background-color: rgb(224,224,224); border: 1px solid rgb(150,150,150); }"
      "QLabel { color: rgb(128,128,128); background: transparent; }"
      "QLineEdit { color: rgb(64,64,64); background-color: rgb(224,224,224);"
      "  border: 1px solid rgb(160,160,160); }"
      "QPushButton { background-color: rgb(224,224,224); border: 1px solid rgb(140,140,140); }"
      "QPushButton:pressed { background-color: rgb(200,200,200); }");
}

void SongNamePanel::retranslate() {
  const QFont font = windowfonts::defaultFont();
  for (QWidget* control : std::initializer_list<QWidget*>{songNameLabel_, performerLabel_, songNameBox_,
                                                           performerBox_, okButton_, cancelButton_})
    control->setFont(font);
  songNameLabel_->setText(tr("Song:"));
  performerLabel_->setText(tr("Artist:"));
  okButton_->setText(tr("OK"));
  cancelButton_->setText(tr("Cancel"));
  setAccessibleName(Accessibility::tr("Name the recording"));
  songNameBox_->setAccessibleName(Accessibility::tr("Song name"));
  songNameBox_->setAccessibleDescription(Accessibility::tr("The name the recording is saved under"));
  performerBox_->setAccessibleName(Accessibility::tr("Artist"));
  performerBox_->setAccessibleDescription(Accessibility::tr("Who plays the recording"));
  okButton_->setAccessibleDescription(Accessibility::tr("Start the recording under these names"));
  cancelButton_->setAccessibleDescription(Accessibility::tr("Record nothing and keep the working song"));
  // Swaps the text only if the box still holds the default it was given last. With "A" given and
  // "A" in the box, a new default "B" replaces it; a typed "C" stays. The remembered default
  // becomes "B" in both cases, so the next language change compares with the right one.
  auto takeDefault = [](QLineEdit* box, QString& given, const QString& newDefault) {
    if (box->text() == given) box->setText(newDefault);
    given = newDefault;
  };
  takeDefault(songNameBox_, songNameDefault_, instrument::SongNames::defaultSongName());
  takeDefault(performerBox_, performerDefault_, instrument::SongNames::defaultPerformer());
}

}  // namespace window
