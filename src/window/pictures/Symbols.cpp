// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/pictures/Symbols.h"

#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

namespace window::pictures::symbols {
namespace {

// Symbols are designed in a unit box around the origin, then placed.
QPainterPath placed(const QPainterPath& unit, QPointF centre, qreal size) {
  QTransform t;
  // The transform applied last in code acts first on the points: scale, then move. With size 12
  // and centre x 100, a unit x of 0.5 lands at 106.
  t.translate(centre.x(), centre.y());
  t.scale(size, size);
  return t.map(unit);
}

QPainterPath noteHead(QPointF at) {
  QPainterPath head;
  head.addEllipse(QPointF(0, 0), 0.17, 0.12);
  QTransform t;
  t.translate(at.x(), at.y());
  // The head turns about its own centre before it is moved. With y pointing down, the negative
  // angle lifts its right end.
  t.rotate(-22);
  return t.map(head);
}

QPainterPath quad(QPointF a, QPointF b, QPointF c, QPointF d) {
  QPainterPath p;
  p.addPolygon(QPolygonF({a, b, c, d, a}));
  p.closeSubpath();
  return p;
}

}  // namespace

QPainterPath notePair(QPointF centre, qreal size) {
  const QPointF left(-0.26, 0.32), right(0.28, 0.22);
  const qreal stem = 0.075;
  // The stems' right edges lie 0.13 from the head centres, inside the head's 0.17 half-length, so
  // stem and head join.
  const qreal leftStemX = left.x() + 0.13, rightStemX = right.x() + 0.13;
  // Negative y is up. The beam rises by 0.10, as the heads do, so both stems are 0.70 long.
  const qreal beamLeftY = -0.40, beamRightY = -0.50, beam = 0.15;

  // Parts are united rather than just added, because the default odd-even fill would leave holes
  // where they overlap.
  QPainterPath unit = noteHead(left).united(noteHead(right));
  unit = unit.united(quad({leftStemX - stem, left.y() - 0.02}, {leftStemX - stem, beamLeftY},
                          {leftStemX, beamLeftY}, {leftStemX, left.y() - 0.02}));
  unit = unit.united(quad({rightStemX - stem, right.y() - 0.02}, {rightStemX - stem, beamRightY},
                          {rightStemX, beamRightY}, {rightStemX, right.y() - 0.02}));
  unit = unit.united(quad({leftStemX - stem, beamLeftY}, {rightStemX, beamRightY},
                          {rightStemX, beamRightY + beam}, {leftStemX - stem, beamLeftY + beam}));
  return placed(unit, centre, size);
}

QPainterPath loudspeaker(QPointF centre, qreal size) {
  QPainterPath unit;
  unit.addRect(QRectF(QPointF(-0.50, -0.16), QPointF(-0.24, 0.16)));
  // The cone starts at -0.26 and the magnet ends at -0.24; this overlap fuses them into one shape.
  unit = unit.united(quad({-0.26, -0.16}, {0.04, -0.44}, {0.04, 0.44}, {-0.26, 0.16}));
  return placed(unit, centre, size);
}

QPainterPath soundWaves(QPointF centre, qreal size) {
  QPainterPath arcs;
  for (qreal radius : {0.22, 0.40}) {
    const QRectF box(QPointF(0.02 - radius, -radius), QPointF(0.02 + radius, radius));
    // Moves to the arc's start so that no line joins the two arcs. Each then sweeps from 50 to -50
    // degrees, opening to the right.
    arcs.arcMoveTo(box, 50);
    arcs.arcTo(box, 50, -100);
  }
  QPainterPathStroker stroker;
  stroker.setWidth(0.09);
  stroker.setCapStyle(Qt::RoundCap);
  // Stroking turns the arcs into an outline to fill. It happens before scaling, so the line grows
  // with the symbol: 0.09 becomes about 1 pixel at size 11.
  return placed(stroker.createStroke(arcs), centre, size);
}

}  // namespace window::pictures::symbols
