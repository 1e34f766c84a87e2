// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/keyboard/KeyNameStrip.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "window/keyboard/KeyColours.h"
#include "keyboard/KeyGeometry.h"
#include "window/keyboard/KeyPixels.h"

namespace window {
namespace {

const QColor kInk{34, 34, 40};
const QColor kSeparator{214, 214, 218};

// Pixel layout of one name inside the 25-pixel strip: dots 2 px wide on a
// 3 px pitch, three fit above the digit and two below.
constexpr qreal kDigitTop = 9.5;
constexpr qreal kDigitHeight = 8.0;
constexpr qreal kDotDiameter = 2.0;
constexpr qreal kDotPitch = 3.0;

}  // namespace

int numberedNotationDigit(int whiteKey) {
  switch (whiteKey % 12) {
    case 0: return 1;
    case 2: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 5;
    case 9: return 6;
    case 11: return 7;
    default: return 0;
  }
}

QString letterName(int whiteKey) {
  static constexpr char kLetters[] = "C?D?EF?G?A?B";
  const int inOctave = whiteKey % 12;
  const QString letter = QString(QLatin1Char(kLetters[inOctave]));
  return inOctave == 0 ? letter + QString::number(2 + whiteKey / 12) : letter;
}

QString keyNameText(int whiteKey, KeyNotation notation) {
  return notation == KeyNotation::Numbered ? QString::number(numberedNotationDigit(whiteKey)) : letterName(whiteKey);
}

OctaveDots octaveDots(int whiteKey) {
  switch (whiteKey / 12) {
    case 0: return {0, 2};
    case 1: return {0, 1};
    case 2: return {0, 0};
    case 3: return {1, 0};
    case 4: return {2, 0};
    default: return {3, 0};
  }
}

QFont keyNameFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(QFont::DemiBold);
  // Size the font so a digit is kDigitHeight tall, whatever the font's metrics.
  font.setPixelSize(11);
  const qreal capHeight = QFontMetricsF(font).tightBoundingRect(QStringLiteral("1")).height();
  if (capHeight > 0) font.setPixelSize(qMax(6, qRound(11 * kDigitHeight / capHeight)));
  return font;
}

QPainterPath keyNameGlyphs(int whiteKey, KeyNotation notation) {
  const QRectF strip = toPixels(keyboard::kKeyNameStrip);
  const qreal centreX = toPixels(keyboard::keyRect(whiteKey)).center().x();
  const QFont font = keyNameFont();
  QPainterPath glyphs;
  if (notation == KeyNotation::Numbered) {
    const QString digit = keyNameText(whiteKey, notation);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(digit);
    glyphs.addText(QPointF(centreX - ink.width() / 2 - ink.left(), strip.top() + kDigitTop - ink.top()), font, digit);
    return glyphs;
  }
  // The letter, and on a C its octave a size smaller beside it, so that
  // "C4" keeps within its key.
  const QString name = letterName(whiteKey);
  glyphs.addText(QPointF(0, 0), font, name.left(1));
  if (name.size() > 1) {
    QFont octaveFont = font;
    octaveFont.setPixelSize(qMax(5, qRound(font.pixelSize() * 0.7)));
    glyphs.addText(QPointF(QFontMetricsF(font).horizontalAdvance(name.left(1)), 0), octaveFont, name.mid(1));
  }
  // Its ink in the middle of the key and of the strip.
  const QRectF ink = glyphs.boundingRect();
  glyphs.translate(centreX - ink.center().x(), strip.center().y() - ink.center().y());
  return glyphs;
}

void paintKeyNameStrip(QPainter& painter, KeyNotation notation) {
  const QRectF strip = toPixels(keyboard::kKeyNameStrip);
  painter.save();
  painter.setClipRect(strip, Qt::IntersectClip);
  painter.fillRect(snapped(strip, painter), kKeyNameStripBackground);

  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (int key = 0; key < keyboard::kKeyCount; ++key) {
    if (keyboard::isBlackKey(key)) continue;
    const QRectF face = toPixels(keyboard::keyRect(key));
    // Faint key edges keep the band readable as part of each key.
    painter.setPen(QPen(kSeparator, 1.0 / painter.device()->devicePixelRatioF()));
    const qreal edge = snapped(QRectF(face.right(), 0, 0, 0), painter).left();
    painter.drawLine(QPointF(edge, strip.top() + 2), QPointF(edge, strip.bottom() - 2));

    painter.fillPath(keyNameGlyphs(key, notation), kInk);
    if (notation != KeyNotation::Numbered) continue;
    const qreal centreX = face.center().x();

    const OctaveDots dots = octaveDots(key);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    const qreal r = kDotDiameter / 2;
    for (int i = 0; i < dots.above; ++i) {
      const qreal cy = strip.top() + kDigitTop - 1.5 - r - i * kDotPitch;
      painter.drawEllipse(QPointF(centreX, cy), r, r);
    }
    for (int i = 0; i < dots.below; ++i) {
      const qreal cy = strip.top() + kDigitTop + kDigitHeight + 1.5 + r + i * kDotPitch;
      painter.drawEllipse(QPointF(centreX, cy), r, r);
    }
  }
  painter.restore();
}

}  // namespace window
