// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "window/pictures/BackgroundLayout.h"
#include "window/pictures/BackgroundParts.h"
#include "window/pictures/Materials.h"

namespace window::pictures::parts {
namespace {

constexpr qreal kConsoleRadius = 6;
constexpr qreal kGlassRadius = 4;

// A backlit blue panel under glass: dark enough that the yellow, green and
// orange labels on it keep their full contrast.
void paintGlass(QPainter& painter, const QRectF& glass) {
  QPainterPath shape;
  shape.addRoundedRect(glass, kGlassRadius, kGlassRadius);

  QLinearGradient body(glass.topLeft(), glass.bottomLeft());
  body.setColorAt(0.0, QColor(10, 33, 90));
  body.setColorAt(0.55, QColor(8, 28, 80));
  body.setColorAt(1.0, QColor(6, 22, 64));
  painter.fillPath(shape, body);

  painter.save();
  painter.setClipPath(shape, Qt::IntersectClip);
  // Backlight: brighter in the middle, falling off to the edges.
  QRadialGradient backlight(glass.center() + QPointF(-glass.width() * 0.12, glass.height() * 0.1),
                            glass.width() * 0.6);
  backlight.setColorAt(0, QColor(40, 110, 210, 44));
  backlight.setColorAt(1, QColor(40, 110, 210, 0));
  painter.fillRect(glass, backlight);

  // Faint rows of the dot matrix behind the glass.
  QPen rows(QColor(120, 180, 255, 14), 0.5);
  painter.setPen(rows);
  for (qreal y = glass.top() + 1.25; y < glass.bottom(); y += 1.5)
    painter.drawLine(QPointF(glass.left(), y), QPointF(glass.right(), y));

  // The title row and the song rows are told apart by a hairline.
  QLinearGradient rule(QPointF(glass.left() + 8, 0), QPointF(glass.right() - 8, 0));
  rule.setColorAt(0, QColor(110, 190, 255, 0));
  rule.setColorAt(0.15, QColor(110, 190, 255, 90));
  rule.setColorAt(0.85, QColor(110, 190, 255, 90));
  rule.setColorAt(1, QColor(110, 190, 255, 0));
  painter.setPen(QPen(QBrush(rule), 0.75));
  const qreal ruleY = 71.5;
  painter.drawLine(QPointF(glass.left() + 8, ruleY), QPointF(glass.right() - 8, ruleY));

  // The glass reflects the room in a curved band over its upper part.
  QPainterPath reflection;
  reflection.moveTo(glass.topLeft());
  reflection.lineTo(glass.topRight());
  reflection.lineTo(glass.right(), glass.top() + glass.height() * 0.30);
  reflection.cubicTo(glass.left() + glass.width() * 0.65, glass.top() + glass.height() * 0.46,
                     glass.left() + glass.width() * 0.35, glass.top() + glass.height() * 0.36,
                     glass.left(), glass.top() + glass.height() * 0.50);
  reflection.closeSubpath();
  QLinearGradient shine(glass.topLeft(), QPointF(glass.left(), glass.top() + glass.height() * 0.5));
  shine.setColorAt(0, QColor(255, 255, 255, 30));
  shine.setColorAt(1, QColor(255, 255, 255, 5));
  painter.fillPath(reflection, shine);

  // Inner shadow where the bezel overhangs the glass.
  QLinearGradient overhang(glass.topLeft(), glass.topLeft() + QPointF(0, 4));
  overhang.setColorAt(0, QColor(0, 0, 0, 140));
  overhang.setColorAt(1, QColor(0, 0, 0, 0));
  painter.fillRect(glass, overhang);
  painter.restore();

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0, 0, 0, 200), 1));
  painter.drawRoundedRect(glass.adjusted(-0.5, -0.5, 0.5, 0.5), kGlassRadius + 0.5,
                          kGlassRadius + 0.5);
  painter.setPen(QPen(QColor(130, 200, 255, 40), 1));
  painter.drawRoundedRect(glass.adjusted(0.5, 0.5, -0.5, -0.5), kGlassRadius - 0.5,
                          kGlassRadius - 0.5);
}

}  // namespace

void paintConsole(QPainter& painter) {
  using namespace layout;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  materials::fillSunkenPlate(painter, kConsole, kConsoleRadius, QColor(50, 54, 59),
                             QColor(30, 33, 37));
  materials::drawEdge(painter, kConsole.adjusted(1, 1, -1, -1), kConsoleRadius - 1, true, 0.35);

  // Divider between the display and the sliders: a groove with a lit lip.
  const qreal top = kConsole.top() + 8, bottom = kConsole.bottom() - 8;
  painter.setPen(QPen(QColor(10, 11, 13), 1));
  painter.drawLine(QPointF(kConsoleDividerX - 0.5, top), QPointF(kConsoleDividerX - 0.5, bottom));
  painter.setPen(QPen(QColor(255, 255, 255, 34), 1));
  painter.drawLine(QPointF(kConsoleDividerX + 0.5, top), QPointF(kConsoleDividerX + 0.5, bottom));

  paintGlass(painter, kDisplayGlass);
  painter.restore();
}

}  // namespace window::pictures::parts
