#include "window/PictureButton.h"

#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureButton::setFace(pictures::ButtonFace face) {
  if (face == face_) return;
  face_ = face;
  update();
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), QColor(128, 128, 128));
  pictures::paintButtonFace(painter, QRectF(rect()), face_);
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
