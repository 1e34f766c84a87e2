// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "window/pictures/Materials.h"
#include "window/pictures/Pictures.h"

namespace window::pictures {

// An aluminium fader cap: ribbed for the finger above and below an amber
// index line that points at the scale beside the track.
void paintKnob(QPainter& painter, const QRectF& target) {
  const qreal w = kKnobSize.width(), h = kKnobSize.height();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(target.topLeft());
  painter.scale(target.width() / w, target.height() / h);

  // Laid out on the 11 × 19 pixel grid, so the cap is crisp at ratio 1 too.
  const QRectF body(0, 0, w, h);
  QPainterPath shape;
  shape.addRoundedRect(body, 2, 2);

  QLinearGradient cylinder(body.topLeft(), body.topRight());
  cylinder.setColorAt(0.00, QColor(92, 97, 102));
  cylinder.setColorAt(0.30, QColor(226, 230, 233));
  cylinder.setColorAt(0.55, QColor(190, 195, 199));
  cylinder.setColorAt(1.00, QColor(96, 101, 106));
  painter.fillPath(shape, cylinder);

  painter.setClipPath(shape);
  QLinearGradient light(body.topLeft(), body.bottomLeft());
  light.setColorAt(0, QColor(255, 255, 255, 70));
  light.setColorAt(0.5, QColor(255, 255, 255, 0));
  light.setColorAt(1, QColor(0, 0, 0, 60));
  painter.fillRect(body, light);

  // Ribs: a shaded row with a lit row below it, three above and three below the index.
  for (int row : {2, 4, 6, 11, 13, 15}) {
    painter.fillRect(QRectF(1, row, w - 2, 1), QColor(30, 33, 36, 130));
    painter.fillRect(QRectF(1, row + 1, w - 2, 1), QColor(255, 255, 255, 90));
  }
  painter.setClipping(false);

  painter.fillRect(QRectF(1, 9, w - 2, 1), materials::colour::kAmber);

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(18, 20, 22), 1));
  painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
  painter.restore();
}

}  // namespace window::pictures
