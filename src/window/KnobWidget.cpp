// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/KnobWidget.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "common/Twips.h"
#include "window/WindowAccessibility.h"
#include "window/pictures/Pictures.h"

namespace window {

namespace {

// The same size as knobplaces::kWidth and kHeight, which hold it separately.
constexpr double kWidthTwips = 165;
constexpr double kHeightTwips = 285;

}  // namespace

KnobWidget::KnobWidget(QWidget* parent) : QWidget(parent) {
  installWindowAccessibility();
  setMouseTracking(true);  // moves over the knob count without a button held
  // Reached with Tab; a click leaves the focus where it is.
  setFocusPolicy(Qt::TabFocus);
}

void KnobWidget::placeAt(double leftTwips, double topTwips) {
  // Kept apart from the geometry, whose whole pixels lose the fraction that pointerY needs.
  exactTopTwips_ = topTwips;
  setGeometry(twips::rect(leftTwips, topTwips, kWidthTwips, kHeightTwips));
}

// Range and text are stored even when the value is unchanged, but only a new value raises the
// accessibility event, after value_ is set so that a reader asking back gets the new one.
void KnobWidget::showValue(int value, int minimum, int maximum, const QString& text) {
  minimum_ = minimum;
  maximum_ = maximum;
  valueText_ = text;
  if (value == value_) return;
  value_ = value;
  QAccessibleValueChangeEvent event(this, value_);
  QAccessible::updateAccessibility(&event);
}

// Leaves value_ alone, since only showValue changes it. At the maximum, a request for one more
// clamps back to value_ and emits nothing.
void KnobWidget::requestValue(int value) {
  const int within = std::clamp(value, minimum_, maximum_);
  if (within != value_) emit valueRequested(within);
}

void KnobWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  pictures::paintKnob(painter, QRectF(rect()));
  if (hasFocus()) pictures::paintFocusRing(painter, QRectF(rect()));
}

// The event's position counts from the widget's pixel corner, so it is taken to the parent's
// coordinates, where the exact top is also measured.
double KnobWidget::pointerY(QMouseEvent* event) const {
  const double parentY = twips::fromPixels(mapToParent(event->position()).y());
  return parentY - exactTopTwips_;
}

void KnobWidget::mousePressEvent(QMouseEvent* event) { emit pressed(pointerY(event)); }

void KnobWidget::mouseMoveEvent(QMouseEvent* event) { emit moved(pointerY(event)); }

void KnobWidget::mouseReleaseEvent(QMouseEvent*) { emit released(); }

void KnobWidget::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Minus: requestValue(value_ - 1); break;
    case Qt::Key_Equal:
    case Qt::Key_Plus: requestValue(value_ + 1); break;
    // Returns before accept(), so QWidget decides whether other keys travel on to the parent.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

}  // namespace window
