// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MidiFilePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "instrument/Instrument.h"
#include "window/keyboard/KeyboardAccessibility.h"

namespace window {

// Fills a table and a set of controls from the instrument's MidiFilePart and writes each change
// made in them straight back to it; the panel keeps no copy of the choices. The constructor
// connects the signals and then has retranslate() set the texts, which ends in refresh() for the
// values. Filling a control raises the same signals as a player's click, so filling_ and signal
// blockers keep refresh() from being taken for input, and choosing_ keeps a choice being applied
// from starting a refresh.
MidiFilePanel::MidiFilePanel(instrument::Instrument& instrument, QWidget* parent)
    : QDialog(parent),
      instrument_(instrument),
      title_(new QLabel(this)),
      parts_(new QTableWidget(0, ColumnCount, this)),
      lowerLabel_(new QLabel(this)),
      upperLabel_(new QLabel(this)),
      lower_(new QComboBox(this)),
      upper_(new QComboBox(this)),
      handsLabel_(new QLabel(this)),
      hands_(new QComboBox(this)),
      waitForMe_(new QCheckBox(this)),
      tempoLabel_(new QLabel(this)),
      tempo_(new QSpinBox(this)) {
  setObjectName("midiFilePanel");
  parts_->setObjectName("midiFileParts");
  lower_->setObjectName("lowerKeyboardPart");
  upper_->setObjectName("upperKeyboardPart");
  parts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  parts_->setSelectionMode(QAbstractItemView::NoSelection);
  parts_->verticalHeader()->hide();
  parts_->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
  lowerLabel_->setBuddy(lower_);
  upperLabel_->setBuddy(upper_);
  hands_->setObjectName("practisedHands");
  waitForMe_->setObjectName("waitForMe");
  tempo_->setObjectName("tempo");
  handsLabel_->setBuddy(hands_);
  tempoLabel_->setBuddy(tempo_);
  // Set before valueChanged is connected: a range that leaves out the box's starting value moves
  // that value and signals it, which would otherwise change the file's tempo.
  tempo_->setRange(instrument::FileClock::kSlowestPercent, instrument::FileClock::kFastestPercent);
  tempo_->setSingleStep(5);

  auto* keyboards = new QFormLayout;
  keyboards->addRow(upperLabel_, upper_);
  keyboards->addRow(lowerLabel_, lower_);
  keyboards->addRow(handsLabel_, hands_);
  keyboards->addRow(QString(), waitForMe_);
  keyboards->addRow(tempoLabel_, tempo_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(parts_);
  layout->addLayout(keyboards);

  connect(parts_, &QTableWidget::itemChanged, this, &MidiFilePanel::soundsChanged);
  connect(lower_, &QComboBox::currentIndexChanged, this, [this](int entry) { keyboardChosen(false, entry); });
  connect(upper_, &QComboBox::currentIndexChanged, this, [this](int entry) { keyboardChosen(true, entry); });
  connect(hands_, &QComboBox::currentIndexChanged, this, [this](int entry) {
    // The entry's index is cast straight to PractisedHands, so the order of the texts in
    // retranslate() must follow that enum. An emptied list reports -1, which is no choice.
    if (entry >= 0) instrument_.midiFile().setPractisedHands(instrument::PractisedHands(entry));
  });
  connect(waitForMe_, &QCheckBox::toggled, this, [this](bool on) { instrument_.midiFile().setWaitForMe(on); });
  connect(tempo_, &QSpinBox::valueChanged, this, [this](int percent) { instrument_.midiFile().setTempoPercent(percent); });
  retranslate();
  resize(520, 360);
}

void MidiFilePanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QDialog::changeEvent(event);
}

// Runs at construction and on each language change; the names built from translated texts, such as
// "No part" and the drum marks, are renewed by the refresh() at its end.
void MidiFilePanel::retranslate() {
  setWindowTitle(tr("MIDI file"));
  parts_->setHorizontalHeaderLabels({tr("Part"), tr("Notes"), tr("Range"), tr("Sounds")});
  lowerLabel_->setText(tr("&Lower keyboard shows:"));
  upperLabel_->setText(tr("&Upper keyboard shows:"));
  handsLabel_->setText(tr("&Hands to practise:"));
  waitForMe_->setText(tr("Wait for me"));
  waitForMe_->setToolTip(tr("The file waits at each note of these hands until you strike its key"));
  tempoLabel_->setText(tr("&Tempo:"));
  tempo_->setSuffix(tr(" %"));
  const int hands = int(instrument_.midiFile().practisedHands());
  // Without the blocker, adding the first text to the emptied list would select entry 0 and signal
  // it, setting the file to the left hand whatever was chosen before.
  const QSignalBlocker quiet(hands_);
  hands_->clear();
  hands_->addItems({tr("Left hand (lower keyboard)"), tr("Right hand (upper keyboard)"), tr("Both hands")});
  hands_->setCurrentIndex(hands);
  refresh();
}

void MidiFilePanel::refresh() {
  if (choosing_) return;
  const instrument::MidiFilePart& file = instrument_.midiFile();
  // Held until everything is filled: clearing the lists, adding to them and setting cells all
  // signal, and the handlers would write half-filled values back to the file.
  filling_ = true;
  title_->setText(file.isOpen() ? file.title() : tr("No MIDI file is open."));
  parts_->setRowCount(int(file.parts().size()));
  lower_->clear();
  upper_->clear();
  // "No part" takes entry 0, so part n stands at entry n + 1 in both keyboard lists, while its
  // table row is n.
  for (QComboBox* list : {lower_, upper_}) list->addItem(tr("No part"));
  for (int row = 0; row < int(file.parts().size()); ++row) {
    const midifile::Part& part = file.parts()[std::size_t(row)];
    const QString name = instrument::MidiFilePart::partName(part);
    auto cell = [this, row](int column, const QString& text) {
      auto* item = new QTableWidgetItem(text);
      item->setFlags(Qt::ItemIsEnabled);
      parts_->setItem(row, column, item);
      return item;
    };
    cell(Name, part.drums() ? tr("%1 (drums)").arg(name) : name);
    cell(Notes, QString::number(part.noteCount))->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cell(Range, tr("%1 to %2").arg(noteName(part.lowest), noteName(part.highest)));
    QTableWidgetItem* sounds = cell(Sounds, QString());
    sounds->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    sounds->setCheckState(file.muted(row) ? Qt::Unchecked : Qt::Checked);
    for (QComboBox* list : {lower_, upper_}) list->addItem(name);
  }
  // A shown part of -1 selects entry 0, "No part"; part 2 selects entry 3. keyboardChosen() takes
  // the 1 off again.
  lower_->setCurrentIndex(file.shown().lower + 1);
  upper_->setCurrentIndex(file.shown().upper + 1);
  for (QComboBox* list : {lower_, upper_}) list->setEnabled(file.isOpen());
  {
    // The handlers of these three don't look at filling_, so their signals are blocked instead.
    const QSignalBlocker quietBox(waitForMe_), quietTempo(tempo_), quietHands(hands_);
    waitForMe_->setChecked(file.waitForMe());
    tempo_->setValue(file.tempoPercent());
    hands_->setCurrentIndex(int(file.practisedHands()));
  }
  filling_ = false;
}

void MidiFilePanel::soundsChanged(QTableWidgetItem* item) {
  // itemChanged comes for a change in any column, but only the check box in Sounds carries a
  // choice. Its row is the part's index, and a cleared check means muted.
  if (filling_ || item->column() != Sounds) return;
  instrument_.midiFile().setMuted(item->row(), item->checkState() != Qt::Checked);
}

// The display names the shown parts; they change with the choice.
void MidiFilePanel::keyboardChosen(bool upper, int entry) {
  if (filling_ || entry < 0) return;
  instrument::MidiFilePart& file = instrument_.midiFile();
  file.showOnKeyboard(upper, entry - 1);
  // The names must be set after showOnKeyboard(), since shownPartNames() reads the new choice. If
  // setting them leads back to refresh(), it returns at once, and the list being handled isn't
  // cleared under its own signal.
  choosing_ = true;
  instrument_.recording().setSongNames({file.title(), file.shownPartNames()});
  choosing_ = false;
}

}  // namespace window
