// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture button: a borderless box that keeps showing the last face
// given to it. Any mouse button held on it paints the pressed face, its
// release the normal face; a left press released inside is a click, and so
// is Return while it has the focus, which only Tab gives it; a ring shows
// the focus. A disabled button takes no input at all.
//
// A button that stands for a state (recording, locked) is checkable: its
// checked state is what screen readers announce.
#include <QWidget>

#include "window/pictures/Pictures.h"

namespace window {

class PictureButton : public QWidget {
  Q_OBJECT
 public:
  explicit PictureButton(QWidget* parent = nullptr);

  // Stores the face and schedules a repaint when it changed.
  void setFace(pictures::ButtonFace face);
  pictures::ButtonFace face() const { return face_; }

  void setCheckable(bool checkable) { checkable_ = checkable; }
  bool isCheckable() const { return checkable_; }
  // Tells screen readers when it changed.
  void setChecked(bool checked);
  bool isChecked() const { return checked_; }

  // What a click does: the accessible press action calls it too.
  void click();

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  pictures::ButtonFace face_ = pictures::ButtonFace::Normal;
  bool leftPressed_ = false;
  bool checkable_ = false;
  bool checked_ = false;
};

}  // namespace window
