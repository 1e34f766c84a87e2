#include "window/WindowLabel.h"

#include <QMouseEvent>

WindowLabel::WindowLabel(const QString& text, QWidget* parent, QRect geometry, const QColor& colour,
                         const QFont& font)
    : QLabel(text, parent) {
  setGeometry(geometry);
  setFont(font);
  setTextColour(colour);
  setAttribute(Qt::WA_TranslucentBackground);
  setMouseTracking(true);
}

void WindowLabel::setTextColour(const QColor& colour) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, colour);
  setPalette(palette);
}

void WindowLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void WindowLabel::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  emit hovered();
}

void WindowLabel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}
