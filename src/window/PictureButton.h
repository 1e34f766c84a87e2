#pragma once
// A picture button: a borderless box that keeps showing the last face
// given to it. Any mouse button held on it paints the pressed face, its
// release the normal face; a left press released inside is a click. A
// disabled button takes no input at all.
#include <QWidget>

#include "window/pictures/Pictures.h"

class PictureButton : public QWidget {
  Q_OBJECT
 public:
  explicit PictureButton(QWidget* parent = nullptr);

  // Stores the face and schedules a repaint when it changed.
  void setFace(pictures::ButtonFace face);
  pictures::ButtonFace face() const { return face_; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  pictures::ButtonFace face_ = pictures::ButtonFace::Normal;
  bool leftPressed_ = false;
};
