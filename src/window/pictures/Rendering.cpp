// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPainter>
#include <cmath>

#include "window/pictures/Pictures.h"

namespace window::pictures {
namespace {

template <typename Paint>
QImage render(const QSizeF& logicalSize, qreal devicePixelRatio, Paint paint) {
  // Rounds up so that a fractional size is not cut off. The small subtraction absorbs
  // floating-point error: 100 × 1.1 comes out slightly above 110 and would otherwise give 111
  // pixels.
  const QSize devicePixels(int(std::ceil(logicalSize.width() * devicePixelRatio - 1e-6)),
                           int(std::ceil(logicalSize.height() * devicePixelRatio - 1e-6)));
  QImage image(devicePixels, QImage::Format_ARGB32_Premultiplied);
  // Set before the painter opens, so that paint() can work in logical pixels.
  image.setDevicePixelRatio(devicePixelRatio);
  // A new QImage holds undefined pixels, and areas the paint function leaves alone must come out
  // transparent.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint(painter, QRectF(QPointF(0, 0), logicalSize));
  painter.end();
  return image;
}

}  // namespace

QImage backgroundImage(qreal devicePixelRatio) {
  // The area is ignored because paintBackground takes no target and always fills kWindowSize.
  return render(QSizeF(kWindowSize), devicePixelRatio,
                [](QPainter& painter, const QRectF&) { paintBackground(painter); });
}

QImage buttonFaceImage(ButtonFace face, const QSizeF& logicalSize, qreal devicePixelRatio) {
  return render(logicalSize, devicePixelRatio, [face](QPainter& painter, const QRectF& area) {
    paintButtonFace(painter, area, face);
  });
}

QImage knobImage(const QSizeF& logicalSize, qreal devicePixelRatio) {
  return render(logicalSize, devicePixelRatio,
                [](QPainter& painter, const QRectF& area) { paintKnob(painter, area); });
}

QPixmap backgroundPixmap(qreal devicePixelRatio) {
  return QPixmap::fromImage(backgroundImage(devicePixelRatio));
}

}  // namespace window::pictures
