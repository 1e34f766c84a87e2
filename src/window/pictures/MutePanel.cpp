// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "window/pictures/BackgroundParts.h"
#include "window/pictures/Materials.h"
#include "window/pictures/Symbols.h"

namespace window::pictures::parts {

// A ribbed touch plate: moving the mouse over it silences the keyboard beside it.
void paintMutePanel(QPainter& painter, const QRectF& area) {
  constexpr qreal kRadius = 3;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);

  QPainterPath shape;
  shape.addRoundedRect(area, kRadius, kRadius);
  QLinearGradient body(area.topLeft(), area.topRight());
  body.setColorAt(0, QColor(58, 62, 67));
  body.setColorAt(0.5, QColor(44, 47, 51));
  body.setColorAt(1, QColor(34, 37, 40));
  painter.fillPath(shape, body);

  const QPointF centre = area.center();
  const qreal iconSize = 15;
  const QRectF iconZone(centre.x() - area.width() / 2, centre.y() - 11, area.width(), 22);
  painter.setClipPath(shape);
  // Each rib is a dark line with a light one a pixel below. Starting at 3.5 centres the lines on
  // pixel rows when the area lies on whole pixels, and stopping 2 short of the bottom leaves room
  // for the light line.
  for (qreal y = area.top() + 3.5; y < area.bottom() - 2; y += 3) {
    // Leaves a plain band 22 pixels high, 11 either side of the centre, for the symbol.
    if (y > iconZone.top() && y < iconZone.bottom()) continue;
    painter.setPen(QPen(QColor(0, 0, 0, 90), 1));
    painter.drawLine(QPointF(area.left() + 4, y), QPointF(area.right() - 4, y));
    painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter.drawLine(QPointF(area.left() + 4, y + 1), QPointF(area.right() - 4, y + 1));
  }
  // This turns off clipping altogether, not just the plate's; restore() brings back whatever the
  // caller had.
  painter.setClipping(false);
  materials::drawEdge(painter, area, kRadius, true, 0.5);

  const QPointF speakerCentre = centre + QPointF(-2.5, 0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(190, 196, 200));
  painter.drawPath(symbols::loudspeaker(speakerCentre, iconSize));
  // Crossed out: an X where the sound would come out.
  painter.setPen(QPen(QColor(240, 84, 52), 1.6, Qt::SolidLine, Qt::RoundCap));
  // At size 15 the loudspeaker ends 0.6 to the right of its centre, while the cross is centred at
  // 5.4 with arms of 2.55, so it starts at 2.85 and leaves a gap.
  const QPointF cross = speakerCentre + QPointF(iconSize * 0.36, 0);
  const qreal arm = iconSize * 0.17;
  painter.drawLine(cross + QPointF(-arm, -arm), cross + QPointF(arm, arm));
  painter.drawLine(cross + QPointF(-arm, arm), cross + QPointF(arm, -arm));
  painter.restore();
}

}  // namespace window::pictures::parts
