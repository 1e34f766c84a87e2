#include "window/KnobWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/Twips.h"
#include "window/pictures/Pictures.h"

namespace {

constexpr double kWidthTwips = 165;
constexpr double kHeightTwips = 285;

}  // namespace

KnobWidget::KnobWidget(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);  // moves over the knob count without a button held
}

void KnobWidget::placeAt(double leftTwips, double topTwips) {
  exactTopTwips_ = topTwips;
  setGeometry(twips::rect(leftTwips, topTwips, kWidthTwips, kHeightTwips));
}

void KnobWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  pictures::paintKnob(painter, QRectF(rect()));
}

double KnobWidget::pointerY(QMouseEvent* event) const {
  const double parentY = twips::fromPixels(mapToParent(event->position()).y());
  return parentY - exactTopTwips_;
}

void KnobWidget::mousePressEvent(QMouseEvent* event) { emit pressed(pointerY(event)); }

void KnobWidget::mouseMoveEvent(QMouseEvent* event) { emit moved(pointerY(event)); }

void KnobWidget::mouseReleaseEvent(QMouseEvent*) { emit released(); }
