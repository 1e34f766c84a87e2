// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLinearGradient>
#include <QPainter>

#include "window/ButtonPlaces.h"
#include "common/Twips.h"
#include "window/pictures/BackgroundLayout.h"
#include "window/pictures/BackgroundParts.h"
#include "window/pictures/Materials.h"
#include "window/pictures/Pictures.h"

namespace window::pictures {
namespace {

using namespace layout;
namespace colour = materials::colour;

// An engraved seam across the metal: a dark cut with a lit lower lip.
void paintSeam(QPainter& painter, QPointF from, QPointF to) {
  const bool horizontal = from.y() == to.y();
  const QPointF lip = horizontal ? QPointF(0, 1) : QPointF(1, 0);
  painter.setPen(QPen(QColor(90, 98, 102, 150), 1, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(from, to);
  painter.setPen(QPen(QColor(255, 255, 255, 150), 1, Qt::SolidLine, Qt::FlatCap));
  painter.drawLine(from + lip, to + lip);
}

// The light strip that carries the button row, the captions and the settings
// boxes; it runs down the left end, where the random and close buttons sit.
void paintButtonStrip(QPainter& painter) {
  const QRectF strip(0, kStripTop, kWindowSize.width(), kWindowSize.height() - kStripTop);
  materials::fillBrushedMetal(painter, strip, colour::kStripTop, colour::kStripBottom, 0x5eed02);
  // The upper panel stands a step above the strip and shades its top.
  QLinearGradient step(QPointF(0, kStripTop), QPointF(0, kStripTop + 4));
  step.setColorAt(0, QColor(40, 46, 50, 60));
  step.setColorAt(1, QColor(40, 46, 50, 0));
  painter.fillRect(QRectF(0, kStripTop, kWindowSize.width(), 4), step);
  paintSeam(painter, QPointF(1, kStripTop - 0.5), QPointF(kWindowSize.width() - 1, kStripTop - 0.5));
  for (qreal x : kStripSeparatorsX)
    paintSeam(painter, QPointF(x - 0.5, kStripTop + 6), QPointF(x - 0.5, kStripBottom - 5));
}

// Each picture button sits in a shallow well, so its face reads as a key set into the panel.
void paintButtonWells(QPainter& painter) {
  for (const ButtonPlace& place : kButtonPlaces) {
    const QRectF button = twips::rectF(place.left, place.top, place.width, place.height);
    const QRectF well = button.adjusted(-1.5, -1.5, 1.5, 1.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(70, 76, 80, 90));
    painter.drawRoundedRect(well, 2.5, 2.5);
    materials::drawEdge(painter, well.adjusted(-0.5, -0.5, 0.5, 0.5), 3, false, 0.8);
  }
}

void paintKeyboardBay(QPainter& painter) {
  materials::fillSunkenPlate(painter, kKeyboardBay, 3, QColor(16, 16, 18), QColor(7, 7, 8));
  parts::paintMutePanel(painter, kUpperMutePanel);
  parts::paintMutePanel(painter, kLowerMutePanel);
}

// The window has no frame of its own: a rim keeps it apart from the desktop.
void paintRim(QPainter& painter) {
  const QRectF whole(QPointF(0, 0), QSizeF(kWindowSize));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(74, 80, 84), 1));
  painter.drawRect(whole.adjusted(0.5, 0.5, -0.5, -0.5));
  materials::drawEdge(painter, whole.adjusted(1, 1, -1, -1), 0, true, 0.9);
}

}  // namespace

void paintBackground(QPainter& painter) {
  painter.save();
  // Brush streaks are hairlines; smoothing them would only blur the grain.
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRectF whole(QPointF(0, 0), QSizeF(kWindowSize));
  painter.fillRect(whole, QColor(140, 146, 147));
  materials::fillBrushedMetal(painter, QRectF(0, 0, kWindowSize.width(), kStripTop),
                              colour::kAluminiumTop, colour::kAluminiumBottom, 0x5eed01);
  paintButtonStrip(painter);

  painter.setRenderHint(QPainter::Antialiasing);
  parts::paintSpeakerGrille(painter, kLeftGrille);
  parts::paintSpeakerGrille(painter, kRightGrille);
  parts::paintConsole(painter);
  parts::paintSliderTracks(painter);
  paintButtonWells(painter);
  paintKeyboardBay(painter);
  paintRim(painter);
  painter.restore();
}

}  // namespace window::pictures
