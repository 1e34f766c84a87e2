// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pictures/Materials.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace window::pictures::materials {

namespace {

// xorshift32: plenty for texture, and the same picture on every machine.
class Grain {
 public:
  // Xorshift maps zero to zero for ever, so a zero seed is replaced by 1; seeds 0 and 1 therefore
  // give the same streaks.
  explicit Grain(quint32 seed) : state_(seed ? seed : 1u) {}
  // Uniform in [0, 1).
  qreal next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Dropping the low 8 bits leaves 24, so the largest result is (2^24 - 1) / 2^24, just below 1.
    // The int() casts in fillBrushedMetal rely on 1 never being reached.
    return (state_ >> 8) / qreal(1u << 24);
  }

 private:
  quint32 state_;
};

}  // namespace

void fillBrushedMetal(QPainter& painter, const QRectF& area, const QColor& top,
                      const QColor& bottom, quint32 seed) {
  painter.save();
  // Streaks may start 40 pixels left of the area and run past its right edge; this clip trims
  // them. Intersecting keeps a clip the caller has already set.
  painter.setClipRect(area, Qt::IntersectClip);

  QLinearGradient falloff(area.topLeft(), area.bottomLeft());
  falloff.setColorAt(0, top);
  falloff.setColorAt(1, bottom);
  painter.fillRect(area, falloff);

  // Broad horizontal sheen, as polished metal reflects a window across the room.
  QLinearGradient sheen(area.topLeft(), area.topRight());
  sheen.setColorAt(0.00, QColor(255, 255, 255, 0));
  sheen.setColorAt(0.22, QColor(255, 255, 255, 34));
  sheen.setColorAt(0.45, QColor(255, 255, 255, 0));
  sheen.setColorAt(0.70, QColor(0, 0, 0, 10));
  sheen.setColorAt(0.86, QColor(255, 255, 255, 22));
  sheen.setColorAt(1.00, QColor(255, 255, 255, 0));
  painter.fillRect(area, sheen);

  // Brush streaks: half-pixel hairlines of random length, so a higher pixel
  // ratio shows finer grain instead of bigger blocks.
  Grain grain(seed);
  QPen pen;
  pen.setWidthF(0.5);
  pen.setCapStyle(Qt::FlatCap);
  // Rows sit at 0.25, 0.75, 1.25 and so on, so that each half-pixel pen exactly fills its half of
  // a pixel row: an area 10 high gets 20 rows.
  for (qreal y = area.top() + 0.25; y < area.bottom(); y += 0.5) {
    // From 2 to 5 streaks a row. Every draw from the grain moves the sequence on, so adding or
    // removing one changes all the streaks after it.
    const int streaks = 2 + int(grain.next() * 4);
    for (int i = 0; i < streaks; ++i) {
      const qreal x = area.left() - 40 + grain.next() * (area.width() + 40);
      // Multiplying two draws favours short streaks: at width 100 the length runs from 30 to just
      // under 100.
      const qreal length = 30 + grain.next() * grain.next() * area.width() * 0.7;
      const bool light = grain.next() < 0.5;
      const int alpha = 6 + int(grain.next() * 22);
      pen.setColor(light ? QColor(255, 255, 255, alpha) : QColor(40, 46, 50, alpha));
      painter.setPen(pen);
      painter.drawLine(QPointF(x, y), QPointF(x + length, y));
    }
  }
  painter.restore();
}

void drawEdge(QPainter& painter, const QRectF& area, qreal radius, bool raised, qreal strength) {
  // Strength scales only the opacity: 0.5 gives alphas 85 and 55. Above 1.5 the light alpha would
  // pass 255.
  const QColor light(255, 255, 255, int(170 * strength));
  const QColor dark(0, 0, 0, int(110 * strength));
  QLinearGradient edge(area.topLeft(), area.bottomLeft());
  edge.setColorAt(0, raised ? light : dark);
  // The middle is fully transparent, so the outline's sides fade out halfway down.
  edge.setColorAt(0.5, QColor(128, 128, 128, 0));
  edge.setColorAt(1, raised ? dark : light);
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QBrush(edge), 1.0));
  // The half-pixel inset keeps the one-pixel line wholly inside the area.
  painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
  painter.restore();
}

void fillSunkenPlate(QPainter& painter, const QRectF& area, qreal radius, const QColor& top,
                     const QColor& bottom) {
  painter.save();
  // Grown by one pixel, the edge lies in the ring just outside the plate, where the fill below
  // does not cover it.
  drawEdge(painter, area.adjusted(-1, -1, 1, 1), radius + 1, false);

  QPainterPath shape;
  shape.addRoundedRect(area, radius, radius);
  QLinearGradient body(area.topLeft(), area.bottomLeft());
  body.setColorAt(0, top);
  body.setColorAt(1, bottom);
  painter.fillPath(shape, body);

  // The metal's edge throws a shadow onto the plate below it.
  painter.setClipPath(shape, Qt::IntersectClip);
  // Past its end a gradient keeps its last colour, here transparent, so filling the whole area
  // darkens only the top 5 pixels.
  QLinearGradient shadow(area.topLeft(), area.topLeft() + QPointF(0, 5));
  shadow.setColorAt(0, QColor(0, 0, 0, 120));
  shadow.setColorAt(1, QColor(0, 0, 0, 0));
  painter.fillRect(area, shadow);
  QLinearGradient sideShadow(area.topLeft(), area.topLeft() + QPointF(3, 0));
  sideShadow.setColorAt(0, QColor(0, 0, 0, 60));
  sideShadow.setColorAt(1, QColor(0, 0, 0, 0));
  painter.fillRect(area, sideShadow);
  painter.restore();
}

}  // namespace window::pictures::materials
