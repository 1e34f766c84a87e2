// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Surfaces and edges shared by the pictures: brushed aluminium, dark plates,
// raised and sunken edges. Everything is vector drawing in logical pixels.

#include <QColor>
#include <QRectF>

class QPainter;

namespace window::pictures::materials {

namespace colour {
inline const QColor kAluminiumTop{204, 209, 211};
inline const QColor kAluminiumBottom{184, 190, 192};
inline const QColor kStripTop{230, 233, 234};
inline const QColor kStripBottom{212, 217, 218};
inline const QColor kPlateEdge{20, 22, 25};
inline const QColor kEngraving{196, 204, 208};
inline const QColor kAmber{255, 168, 36};
}  // namespace colour

// Aluminium with a vertical light falloff and fine horizontal brush streaks;
// the seed picks the streaks, the same on every run.
void fillBrushedMetal(QPainter& painter, const QRectF& area, const QColor& top,
                      const QColor& bottom, quint32 seed);

// A one-pixel edge: light along the top and left, dark along the bottom and right
// (raised), or the other way round (sunken).
void drawEdge(QPainter& painter, const QRectF& area, qreal radius, bool raised,
              qreal strength = 1.0);

// A dark plate set into the metal, with a soft lip and an inner shadow.
void fillSunkenPlate(QPainter& painter, const QRectF& area, qreal radius, const QColor& top,
                     const QColor& bottom);

}  // namespace window::pictures::materials
