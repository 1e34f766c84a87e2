// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

#include "window/pictures/Materials.h"
#include "window/pictures/Pictures.h"

namespace window::pictures {
namespace {

// A dark key cap with an LED window at its top, seen slightly from above, so
// its front skirt shows below the top face. Sizes follow the target, while
// edges keep a width in pixels, so the wide and the square buttons both look
// like the same kind of key.
struct CapGeometry {
  QRectF rim;      // the gap around the key, down to the well
  QRectF skirt;    // the sides of the key
  QRectF top;      // the face the finger presses
  QRectF led;
  qreal radius;
};

CapGeometry capGeometry(const QRectF& target, bool pressed) {
  const qreal unit = std::clamp(std::min(target.width() / kButtonFaceSize.width(),
                                         target.height() / kButtonFaceSize.height()),
                                0.5, 4.0);
  CapGeometry g;
  g.radius = 2.5 * unit;
  g.rim = target;
  g.skirt = target.adjusted(1 * unit, 1 * unit, -1 * unit, -1 * unit);
  // A pressed key sinks: its top face moves down and the skirt below it vanishes.
  const qreal side = 1.6 * unit;
  const qreal front = pressed ? 1.0 * unit : 3.2 * unit;
  const qreal back = pressed ? 2.2 * unit : 1.0 * unit;
  g.top = g.skirt.adjusted(side, back, -side, -front);
  const qreal ledWidth = std::max(4.0 * unit, g.top.width() * 0.38);
  const qreal ledHeight = std::max(1.5, std::min(2.6 * unit, g.top.height() * 0.18));
  g.led = QRectF(g.top.center().x() - ledWidth / 2, g.top.top() + std::max(1.5, 2.4 * unit),
                 ledWidth, ledHeight);
  return g;
}

void paintCap(QPainter& painter, const CapGeometry& g, ButtonFace face) {
  const bool pressed = face == ButtonFace::Pressed;
  painter.setPen(Qt::NoPen);
  // The face owns every pixel of the button: the gap around the key is its floor.
  painter.fillRect(g.rim, QColor(14, 15, 17));

  QLinearGradient skirt(g.skirt.topLeft(), g.skirt.bottomLeft());
  skirt.setColorAt(0, QColor(58, 62, 67));
  skirt.setColorAt(1, QColor(30, 32, 35));
  painter.setBrush(skirt);
  painter.drawRoundedRect(g.skirt, g.radius, g.radius);

  QLinearGradient top(g.top.topLeft(), g.top.bottomLeft());
  if (pressed) {
    top.setColorAt(0, QColor(44, 47, 51));
    top.setColorAt(1, QColor(60, 64, 69));
  } else {
    top.setColorAt(0, QColor(104, 110, 117));
    top.setColorAt(1, QColor(70, 75, 80));
  }
  const qreal topRadius = std::max(1.0, g.radius - 1);
  QPainterPath topShape;
  topShape.addRoundedRect(g.top, topRadius, topRadius);
  painter.fillPath(topShape, top);

  painter.save();
  painter.setClipPath(topShape, Qt::IntersectClip);
  if (pressed) {
    // The surrounding skirt now stands above the face and shades its top edge.
    QLinearGradient shade(g.top.topLeft(), g.top.topLeft() + QPointF(0, g.top.height() * 0.5));
    shade.setColorAt(0, QColor(0, 0, 0, 130));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    painter.fillRect(g.top, shade);
  } else {
    // Satin sheen over the upper half of the face.
    QLinearGradient sheen(g.top.topLeft(), g.top.topLeft() + QPointF(0, g.top.height() * 0.55));
    sheen.setColorAt(0, QColor(255, 255, 255, 60));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(g.top, sheen);
  }
  painter.restore();

  if (!pressed) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
    painter.drawLine(QPointF(g.top.left() + topRadius, g.top.top() + 0.5),
                     QPointF(g.top.right() - topRadius, g.top.top() + 0.5));
  }
}

void paintLed(QPainter& painter, const CapGeometry& g, bool lit) {
  const qreal r = g.led.height() / 2;
  painter.setPen(Qt::NoPen);
  if (!lit) {
    painter.setBrush(QColor(20, 12, 8));
    painter.drawRoundedRect(g.led.adjusted(-0.5, -0.5, 0.5, 0.5), r + 0.5, r + 0.5);
    QLinearGradient off(g.led.topLeft(), g.led.bottomLeft());
    off.setColorAt(0, QColor(110, 60, 22));
    off.setColorAt(1, QColor(70, 36, 14));
    painter.setBrush(off);
    painter.drawRoundedRect(g.led, r, r);
    return;
  }
  // The light spills over the key: a wide halo, then a hot core.
  painter.save();
  QPainterPath topShape;
  topShape.addRoundedRect(g.skirt, g.radius, g.radius);
  painter.setClipPath(topShape, Qt::IntersectClip);
  painter.fillPath(topShape, QColor(255, 150, 30, 46));
  const qreal reach = std::max(g.led.width(), g.skirt.height()) * 0.9;
  QRadialGradient halo(g.led.center(), reach);
  halo.setColorAt(0, QColor(255, 180, 60, 200));
  halo.setColorAt(0.35, QColor(255, 150, 30, 90));
  halo.setColorAt(1, QColor(255, 130, 20, 0));
  painter.fillRect(g.skirt, halo);
  painter.restore();

  QLinearGradient core(g.led.topLeft(), g.led.bottomLeft());
  core.setColorAt(0, QColor(255, 246, 200));
  core.setColorAt(0.5, materials::colour::kAmber);
  core.setColorAt(1, QColor(236, 120, 16));
  painter.setBrush(core);
  painter.drawRoundedRect(g.led.adjusted(-0.25, -0.25, 0.25, 0.25), r, r);
}

}  // namespace

void paintButtonFace(QPainter& painter, const QRectF& target, ButtonFace face) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const CapGeometry g = capGeometry(target, face == ButtonFace::Pressed);
  paintCap(painter, g, face);
  paintLed(painter, g, face == ButtonFace::Lit);
  painter.restore();
}

}  // namespace window::pictures
