// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "window/pictures/BackgroundParts.h"
#include "window/pictures/Materials.h"

namespace window::pictures::parts {
namespace {

constexpr qreal kRadius = 6;
constexpr qreal kHolePitch = 4.0;
constexpr qreal kHoleRadius = 1.3;
constexpr qreal kHoleMargin = 5.0;

// The driver behind the perforation: surround, cone and dust cap catch a
// little light, which each hole lets through.
QRadialGradient driverSeenThroughHoles(const QRectF& area) {
  const qreal r = std::min(area.width(), area.height()) * 0.47;
  QRadialGradient cone(area.center(), r);
  cone.setColorAt(0.00, QColor(78, 82, 88));
  cone.setColorAt(0.16, QColor(50, 53, 58));
  cone.setColorAt(0.20, QColor(14, 15, 17));
  cone.setColorAt(0.78, QColor(32, 34, 38));
  cone.setColorAt(0.86, QColor(64, 68, 74));
  cone.setColorAt(0.95, QColor(22, 24, 27));
  cone.setColorAt(1.00, QColor(6, 7, 8));
  return cone;
}

// Holes are drawn one by one: a single path of a thousand holes fills ten
// times slower at high pixel ratios.
void paintHoles(QPainter& painter, const QRectF& area) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(driverSeenThroughHoles(area));
  const QRectF field = area.adjusted(kHoleMargin, kHoleMargin, -kHoleMargin, -kHoleMargin);
  const qreal rowPitch = kHolePitch * std::sqrt(3.0) / 2;
  const int rows = int(field.height() / rowPitch);
  const qreal top = field.center().y() - (rows - 1) * rowPitch / 2;
  for (int row = 0; row < rows; ++row) {
    // Staggered rows: the tightest packing, as punched speaker metal is made.
    const qreal offset = (row % 2) ? kHolePitch / 2 : 0;
    const int columns = int((field.width() - offset) / kHolePitch);
    const qreal left = field.left() + offset + (field.width() - offset - (columns - 1) * kHolePitch) / 2;
    for (int column = 0; column < columns; ++column)
      painter.drawEllipse(QPointF(left + column * kHolePitch, top + row * rowPitch), kHoleRadius,
                          kHoleRadius);
  }
}

}  // namespace

void paintSpeakerGrille(QPainter& painter, const QRectF& area) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  materials::drawEdge(painter, area.adjusted(-1, -1, 1, 1), kRadius + 1, false);

  QPainterPath outline;
  outline.addRoundedRect(area, kRadius, kRadius);
  painter.setClipPath(outline);
  QLinearGradient metal(area.topLeft(), area.bottomLeft());
  metal.setColorAt(0, QColor(74, 79, 85));
  metal.setColorAt(0.5, QColor(52, 56, 61));
  metal.setColorAt(1, QColor(40, 43, 47));
  painter.fillRect(area, metal);
  paintHoles(painter, area);

  // A soft reflection across the upper part of the plate.
  QLinearGradient gloss(area.topLeft(), area.bottomRight());
  gloss.setColorAt(0.0, QColor(255, 255, 255, 36));
  gloss.setColorAt(0.45, QColor(255, 255, 255, 6));
  gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
  painter.fillRect(area, gloss);
  painter.setClipping(false);

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(materials::colour::kPlateEdge, 1));
  painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
  materials::drawEdge(painter, area.adjusted(1, 1, -1, -1), kRadius - 1, true, 0.45);
  painter.restore();
}

}  // namespace window::pictures::parts
