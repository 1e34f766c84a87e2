// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The open MIDI file's parts: each with its name, note count and range,
// whether it sounds (mute a hand to play it yourself), and which part each
// keyboard shows; and practising: "Wait for me", the hands it waits for, and
// the tempo. Not modal; every choice applies at once, to the playing and to
// what Save writes.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace instrument {
class Instrument;
}

namespace window {

class MidiFilePanel : public QDialog {
  Q_OBJECT
 public:
  MidiFilePanel(instrument::Instrument& instrument, QWidget* parent);

  // Shows the file open now, or that none is.
  void refresh();

  QTableWidget& partTable() { return *parts_; }
  QComboBox& lowerList() { return *lower_; }
  QComboBox& upperList() { return *upper_; }
  QCheckBox& waitForMeBox() { return *waitForMe_; }
  // Left hand, right hand, both hands: the order of instrument::PractisedHands.
  QComboBox& handsList() { return *hands_; }
  QSpinBox& tempoBox() { return *tempo_; }
  // The table's columns.
  enum Column { Name, Notes, Range, Sounds, ColumnCount };

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  void soundsChanged(QTableWidgetItem* item);
  void keyboardChosen(bool upper, int entry);

  instrument::Instrument& instrument_;
  QLabel* title_;
  QTableWidget* parts_;
  QLabel* lowerLabel_;
  QLabel* upperLabel_;
  QComboBox* lower_;
  QComboBox* upper_;
  QLabel* handsLabel_;
  QComboBox* hands_;
  QCheckBox* waitForMe_;
  QLabel* tempoLabel_;
  QSpinBox* tempo_;
  bool filling_ = false;   // the lists and the table change because refresh fills them
  bool choosing_ = false;  // a list's choice is being applied: the panel shows it already
};

}  // namespace window
