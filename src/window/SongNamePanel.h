// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The song-name panel: asks for the song's name and performer when a
// recording starts. Return in either box is OK, Escape is Cancel. The text
// boxes keep what was typed from one recording to the next, and a cancelled
// prompt puts back what they held when it was shown; a box still holding
// the default name takes the new language's default when the language changes.
#include <QFrame>

#include "platform/Settings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace window {

class SongNamePanel : public QFrame {
  Q_OBJECT
 public:
  explicit SongNamePanel(QWidget* parent);

  QLineEdit& songNameBox() { return *songNameBox_; }
  QLineEdit& performerBox() { return *performerBox_; }
  QPushButton& okButton() { return *okButton_; }
  QPushButton& cancelButton() { return *cancelButton_; }
  QLabel& songNameLabel() { return *songNameLabel_; }
  // Its own grey look, or black on white.
  void setContrast(platform::Contrast contrast);
  QLabel& performerLabel() { return *performerLabel_; }

 signals:
  void accepted();
  void cancelled();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void retranslate();
  void cancel();

  QLabel* songNameLabel_;
  QLabel* performerLabel_;
  QLineEdit* songNameBox_;
  QLineEdit* performerBox_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QString songNameShown_;  // the boxes' texts when the panel was shown
  QString performerShown_;
  QString songNameDefault_;  // the default each box was given last
  QString performerDefault_;
};

}  // namespace window
