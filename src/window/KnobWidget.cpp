#include "window/KnobWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "window/Twips.h"
#include "window/pictures/Pictures.h"

KnobWidget::KnobWidget(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);  // moves over the knob count without a button held
}

void KnobWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  pictures::paintKnob(painter, QRectF(rect()));
}

double KnobWidget::pointerY(QMouseEvent* event) const {
  const double windowY = twips::fromPixels(mapToParent(event->position()).y());
  return windowY - exactTopTwips;
}

void KnobWidget::mousePressEvent(QMouseEvent* event) {
  if (onPress) onPress(pointerY(event));
}

void KnobWidget::mouseMoveEvent(QMouseEvent* event) {
  if (onMove) onMove(pointerY(event));
}

void KnobWidget::mouseReleaseEvent(QMouseEvent*) {
  if (onRelease) onRelease();
}
