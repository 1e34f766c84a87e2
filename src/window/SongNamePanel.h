#pragma once
// The song-name panel `Picture1`: asks for the song's name and performer when
// a recording starts. The text boxes keep what was typed from one recording
// to the next.
#include <QFrame>
#include <functional>

class QLineEdit;
class QPushButton;

class SongNamePanel : public QFrame {
  Q_OBJECT
 public:
  explicit SongNamePanel(QWidget* parent);

  QLineEdit& Text1() { return *text1_; }
  QLineEdit& Text2() { return *text2_; }
  QPushButton& Command1() { return *command1_; }
  std::function<void()> onOk;

 private:
  QLineEdit* text1_;
  QLineEdit* text2_;
  QPushButton* command1_;
};
