// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// From twips to the logical pixels a widget paints in (15 twips each), and
// onto the device's pixel grid so edges stay crisp at any scale.
#include <QPainter>
#include <QRectF>

#include "keyboard/KeyGeometry.h"

namespace window {

inline QRectF toPixels(const keyboard::TwipsRect& r) { return twips::rectF(r.left, r.top, r.width, r.height); }

// Each edge rounded to the nearest device pixel.
QRectF snapped(const QRectF& logical, qreal devicePixelRatio);
inline QRectF snapped(const QRectF& logical, const QPainter& painter) {
  return snapped(logical, painter.device()->devicePixelRatioF());
}

// The twips point under a logical pixel position.
inline QPointF toTwips(const QPointF& pixels) { return pixels * twips::kPerPixel; }

}  // namespace window
