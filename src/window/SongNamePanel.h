// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song-name panel: asks for the song's name and performer when a
// recording starts. The text boxes keep what was typed from one recording
// to the next; a box still holding the default name takes the new
// language's default when the language changes.
#include <QFrame>

class QLabel;
class QLineEdit;
class QPushButton;

class SongNamePanel : public QFrame {
  Q_OBJECT
 public:
  explicit SongNamePanel(QWidget* parent);

  QLineEdit& songNameBox() { return *songNameBox_; }
  QLineEdit& performerBox() { return *performerBox_; }
  QPushButton& okButton() { return *okButton_; }

 signals:
  void accepted();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();

  QLabel* songNameLabel_;
  QLabel* performerLabel_;
  QLineEdit* songNameBox_;
  QLineEdit* performerBox_;
  QPushButton* okButton_;
  QString songNameDefault_;  // the default each box was given last
  QString performerDefault_;
};
