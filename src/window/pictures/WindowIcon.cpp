// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

#include "window/pictures/Materials.h"
#include "window/pictures/Pictures.h"
#include "window/pictures/Symbols.h"

namespace window::pictures {
namespace {

// The instrument in miniature: aluminium body, blue display, a keyboard.
// Each size is laid out on whole pixels of its own, so 16 px stays crisp
// instead of being a blurred copy of 48.
QImage iconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  const qreal s = size;
  const QRectF body(0.5, 0.5, s - 1, s - 1);
  const qreal radius = std::max(2.0, s * 0.16);
  QLinearGradient metal(body.topLeft(), body.bottomLeft());
  metal.setColorAt(0, QColor(232, 235, 236));
  metal.setColorAt(1, QColor(178, 185, 187));
  painter.setPen(QPen(QColor(58, 63, 67), 1));
  painter.setBrush(metal);
  painter.drawRoundedRect(body, radius, radius);

  const int margin = std::max(2, int(std::lround(s * 0.125)));
  const int glassHeight = size < 32 ? 4 : int(std::lround(s * 0.30));
  const QRectF glass(margin, margin, s - 2 * margin, glassHeight);
  QLinearGradient blue(glass.topLeft(), glass.bottomLeft());
  blue.setColorAt(0, QColor(28, 74, 160));
  blue.setColorAt(1, QColor(8, 28, 84));
  painter.setPen(Qt::NoPen);
  painter.setBrush(blue);
  painter.drawRoundedRect(glass, s * 0.04, s * 0.04);
  painter.setBrush(materials::colour::kAmber);
  if (size >= 32) {
    painter.drawPath(symbols::notePair(glass.center(), glassHeight * 0.8));
  } else {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(margin + 2, margin + 1, int(glass.width() / 2), glassHeight - 2),
                     materials::colour::kAmber);
  }

  // The keyboard: black bay, white keys on whole pixels, black keys over them.
  const int whiteCount = size >= 48 ? 7 : (size >= 32 ? 5 : 3);
  const int bayTop = margin + glassHeight + std::max(1, size / 16);
  const int bayLeft = std::max(1, margin - size / 16);
  const int bayBottom = size - bayLeft;
  const int keyWidth = (size - 2 * bayLeft - 1) / whiteCount;
  const int keysLeft = (size - keyWidth * whiteCount + 1) / 2;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(QRect(keysLeft - 1, bayTop, keyWidth * whiteCount + 1, bayBottom - bayTop),
                   QColor(16, 16, 18));
  const int keyTop = bayTop + 1, keyHeight = bayBottom - bayTop - 1 - (size >= 32 ? 1 : 0);
  for (int i = 0; i < whiteCount; ++i)
    painter.fillRect(QRect(keysLeft + i * keyWidth, keyTop, keyWidth - 1, keyHeight),
                     QColor(250, 250, 246));
  // Black keys follow the white keys C D E F G A B: after C, D, F, G and A.
  static const std::vector<int> blackAfter = {0, 1, 3, 4, 5};
  // An odd width centres each black key on the gap between its two white keys.
  const int blackWidth = std::max(3, int(std::lround(keyWidth * 0.6)) | 1);
  const int blackHeight = int(std::lround(keyHeight * 0.6));
  for (int after : blackAfter) {
    if (after + 1 >= whiteCount) continue;
    const int gap = keysLeft + (after + 1) * keyWidth - 1;
    painter.fillRect(QRect(gap - blackWidth / 2, keyTop, blackWidth, blackHeight),
                     QColor(22, 22, 26));
  }
  painter.end();
  return image;
}

}  // namespace

QIcon windowIcon() {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(iconImage(size)));
  return icon;
}

}  // namespace window::pictures
