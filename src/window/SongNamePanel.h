#pragma once
// The song-name panel: asks for the song's name and performer when a
// recording starts. The text boxes keep what was typed from one recording
// to the next.
#include <QFrame>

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

 private:
  QLineEdit* songNameBox_;
  QLineEdit* performerBox_;
  QPushButton* okButton_;
};
