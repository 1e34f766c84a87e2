#pragma once
// A picture button `Com(i)`: a borderless box that keeps showing the last face
// painted on it. Any mouse button held on it paints the pressed face, its
// release the normal face; a left press released inside is a click. A
// disabled button takes no input at all.
#include <QWidget>
#include <functional>

#include "window/pictures/Pictures.h"

class PictureButton : public QWidget {
  Q_OBJECT
 public:
  explicit PictureButton(QWidget* parent = nullptr);

  void paintFace(pictures::ButtonFace face);
  pictures::ButtonFace face() const { return face_; }

  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  pictures::ButtonFace face_ = pictures::ButtonFace::Normal;
  bool leftPressed_ = false;
};
