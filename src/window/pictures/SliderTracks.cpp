// SPDX-License-Identifier: GPL-3.0-or-later
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "window/pictures/BackgroundLayout.h"
#include "window/pictures/BackgroundParts.h"
#include "window/pictures/Materials.h"
#include "window/pictures/Symbols.h"

namespace window::pictures::parts {
namespace {

constexpr qreal kSlotHalfWidth = 1.5;

// Draws the track's cut, with extra merged into its outline. It leaves the pen off and the brush
// dark, so callers set their own afterwards.
void paintSlot(QPainter& painter, qreal x, const QPainterPath& extra) {
  using namespace layout;
  QPainterPath slot;
  slot.addRoundedRect(QRectF(x - kSlotHalfWidth, kTrackTop, 2 * kSlotHalfWidth,
                             kTrackBottom - kTrackTop),
                      kSlotHalfWidth, kSlotHalfWidth);
  // One merged outline keeps the translucent lip even; separate shapes would show brighter where
  // they overlap.
  slot = slot.united(extra);
  // The lower lip of the cut catches the light; the slot itself is deep.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, 40));
  // The lip must come first: the slot then covers all of it but the sliver showing 0.75 below.
  painter.drawPath(slot.translated(0, 0.75));
  painter.setBrush(QColor(4, 4, 5));
  painter.drawPath(slot);
}

void paintOctaveTrack(QPainter& painter) {
  using namespace layout;
  const qreal x = kOctaveTrackX;
  // A round detent at each octave, where the knob comes to rest.
  QPainterPath detents;
  // A radius of 2.6 against the slot's half-width of 1.5 makes each detent bulge 1.1 pixels on
  // either side.
  for (int i = 0; i < kOctaveRestCount; ++i) detents.addEllipse(QPointF(x, octaveRestCentre(i)), 2.6, 2.6);
  paintSlot(painter, x, detents);

  painter.setPen(QPen(materials::colour::kEngraving, 1, Qt::SolidLine, Qt::FlatCap));
  for (int i = 0; i < kOctaveRestCount; ++i) {
    const qreal y = octaveRestCentre(i);
    // The marks start 5 pixels from the middle of the track, clear of the detents.
    painter.drawLine(QPointF(x - 9, y), QPointF(x - 5, y));
    painter.drawLine(QPointF(x + 5, y), QPointF(x + 9, y));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(materials::colour::kEngraving);
  painter.drawPath(symbols::notePair(QPointF(x, kTrackSymbolCentreY), 12));
}

void paintVolumeTrack(QPainter& painter) {
  using namespace layout;
  const qreal x = kVolumeTrackX;
  paintSlot(painter, x, QPainterPath());

  // The scale spans the first to the last octave rest, so both tracks' markings line up in height.
  const qreal top = octaveRestCentre(0), bottom = octaveRestCentre(kOctaveRestCount - 1);
  // Fine scale on the left, and a wedge on the right that narrows as it gets quieter.
  painter.setPen(QPen(materials::colour::kEngraving, 0.75, Qt::SolidLine, Qt::FlatCap));
  constexpr int kTicks = 9;
  for (int i = 0; i < kTicks; ++i) {
    // Nine ticks have eight gaps, hence kTicks - 1: tick 0 falls on top and tick 8 on bottom. The
    // product is floating point, so no fraction is lost.
    const qreal y = top + i * (bottom - top) / (kTicks - 1);
    // Ticks 0, 4 and 8, the two ends and the middle, are the long ones.
    const qreal length = (i % 4 == 0) ? 4.5 : 2.5;
    painter.drawLine(QPointF(x - 4.5 - length, y), QPointF(x - 4.5, y));
  }
  QColor wedge = materials::colour::kEngraving;
  wedge.setAlpha(200);
  painter.setPen(Qt::NoPen);
  painter.setBrush(wedge);
  // The wedge is 4.5 wide at the top and shrinks to a point at the bottom.
  painter.drawPolygon(QPolygonF({QPointF(x + 4.5, top - 0.5), QPointF(x + 9, top - 0.5),
                                 QPointF(x + 4.5, bottom + 0.5)}));

  painter.setBrush(materials::colour::kEngraving);
  const QPointF symbolCentre(x - 1.5, kTrackSymbolCentreY);
  // Both symbols need the same centre and size, since the waves are laid out around the
  // loudspeaker's mouth.
  painter.drawPath(symbols::loudspeaker(symbolCentre, 11));
  painter.drawPath(symbols::soundWaves(symbolCentre, 11));
}

}  // namespace

void paintSliderTracks(QPainter& painter) {
  // The helpers change pen and brush without putting them back; this save and the restore below
  // shield the caller.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  paintOctaveTrack(painter);
  paintVolumeTrack(painter);
  painter.restore();
}

}  // namespace window::pictures::parts
