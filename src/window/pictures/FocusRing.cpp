// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPainter>
#include <QPen>

#include "window/pictures/Pictures.h"

namespace window::pictures {

void paintFocusRing(QPainter& painter, const QRectF& target) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // Dark inside, yellow outside: one of the two stands out on any face.
  painter.setPen(QPen(QColor(0, 0, 0), 1));
  painter.drawRect(target.adjusted(2.5, 2.5, -2.5, -2.5));
  painter.setPen(QPen(QColor(kFocusRingRgb[0], kFocusRingRgb[1], kFocusRingRgb[2]), 2));
  painter.drawRect(target.adjusted(1, 1, -1, -1));
  painter.restore();
}

}  // namespace window::pictures
