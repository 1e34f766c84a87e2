// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/keyboard/DragIcon.h"

#include <QPainter>
#include <QPainterPath>

#include "window/keyboard/KeyColours.h"

namespace window {
namespace {

// Drawn on a 32-unit grid and scaled to the size asked for.
QPainterPath arrowPath() {
  QPainterPath arrow;
  arrow.moveTo(1, 1);
  arrow.lineTo(1, 19);
  arrow.lineTo(5.5, 14.8);
  arrow.lineTo(8.6, 21.6);
  arrow.lineTo(11.6, 20.2);
  arrow.lineTo(8.6, 13.6);
  arrow.lineTo(14.6, 13.6);
  arrow.closeSubpath();
  return arrow;
}

QPainterPath notePath() {
  // An eighth note: an oval head, a stem and a flag.
  QPainterPath note;
  QTransform tilt;
  tilt.translate(19.5, 27);
  tilt.rotate(-22);
  QPainterPath head;
  head.addEllipse(QPointF(0, 0), 4.2, 3.0);
  note.addPath(tilt.map(head));
  note.addRect(QRectF(22.6, 12.5, 1.9, 14.0));
  QPainterPath flag;
  flag.moveTo(24.5, 12.5);
  flag.cubicTo(25.5, 16.0, 30.5, 17.0, 29.0, 23.5);
  flag.cubicTo(28.6, 19.8, 26.6, 18.6, 24.5, 18.2);
  flag.closeSubpath();
  note.addPath(flag);
  return note.simplified();
}

}  // namespace

QPixmap dragIconPixmap(int size, qreal devicePixelRatio) {
  const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
  QPixmap pixmap(QSize(qRound(size * dpr), qRound(size * dpr)));
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.scale(size / 32.0, size / 32.0);

  const QPainterPath note = notePath();
  painter.setPen(QPen(QColor(40, 30, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(kWhiteKeyPressed);
  painter.drawPath(note);

  painter.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::black);
  painter.drawPath(arrowPath());
  return pixmap;
}

QCursor dragCursor(qreal devicePixelRatio) {
  // Hot spot in logical pixels: the arrow's tip.
  return QCursor(dragIconPixmap(32, devicePixelRatio), 1, 1);
}

}  // namespace window
