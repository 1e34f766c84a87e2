// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small legend symbols printed on the panels, as outlines to fill.

#include <QPainterPath>
#include <QPointF>

namespace window::pictures::symbols {

// A beamed pair of quavers, about size × size around centre.
QPainterPath notePair(QPointF centre, qreal size);

// A loudspeaker (magnet and cone) facing right, about size × size around centre.
QPainterPath loudspeaker(QPointF centre, qreal size);

// Two arcs of sound in front of a loudspeaker of that centre and size.
QPainterPath soundWaves(QPointF centre, qreal size);

}  // namespace window::pictures::symbols
