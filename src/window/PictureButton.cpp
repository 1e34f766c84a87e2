// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/PictureButton.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "window/WindowAccessibility.h"

namespace window {

PictureButton::PictureButton(QWidget* parent) : QWidget(parent) {
  installWindowAccessibility();
  // Reached with Tab; a click leaves the focus where it is, so that Return,
  // next to the keys that play, never presses a button only clicked before.
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureButton::setFace(pictures::ButtonFace face) {
  if (face == face_) return;
  face_ = face;
  update();
}

void PictureButton::setChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

void PictureButton::click() {
  if (isEnabled()) emit clicked();
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(128, 128, 128));
  pictures::paintButtonFace(painter, QRectF(rect()), face_);
  if (hasFocus()) pictures::paintFocusRing(painter, QRectF(rect()));
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  setFace(pictures::ButtonFace::Pressed);
  event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
  setFace(pictures::ButtonFace::Normal);
  const bool click =
      event->button() == Qt::LeftButton && leftPressed_ && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) leftPressed_ = false;
  event->accept();
  if (click) emit clicked();
}

// Only Return: Space and the keypad's Enter play the keyboards, and never
// reach a control.
void PictureButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return && !event->isAutoRepeat()) {
    event->accept();
    click();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace window
