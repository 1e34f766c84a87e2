// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's pictures, drawn in code so that they stay sharp at every
// device pixel ratio. All painters work in logical pixels (15 twips each);
// widgets call them from paintEvent, or keep one of the rendered images.
// The background takes tens of milliseconds to paint (the preview tool in
// tools/picture-preview prints the time), so the window should keep a
// backgroundPixmap() for its current ratio rather than repaint it each time.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QSize>

#include "window/KnobPlaces.h"
#include "common/Twips.h"

class QPainter;

namespace window::pictures {

// The window's client area, which the background fills exactly.
inline constexpr QSize kWindowSize{785, 334};
// The size the button faces are designed for; they stretch to any button.
inline constexpr QSize kButtonFaceSize{38, 26};
// The slider cap of the octave and volume knobs, as they are placed.
inline constexpr QSize kKnobSize{int(twips::toPixels(knobplaces::kWidth)), int(twips::toPixels(knobplaces::kHeight))};

enum class ButtonFace {
  Normal,   // at rest
  Pressed,  // while a mouse button is held on it
  Lit,      // its state is on
};

// The whole window background, at (0,0) with size kWindowSize.
void paintBackground(QPainter& painter);

// One face stretched over target (the whole button).
void paintButtonFace(QPainter& painter, const QRectF& target, ButtonFace face);

// The knob's slider cap stretched over target.
void paintKnob(QPainter& painter, const QRectF& target);

// The mark of the control that has the keyboard focus, just inside target (the
// control's whole rectangle): a yellow ring around a dark one, so that one of
// the two stands out on the metal and on every face.
void paintFocusRing(QPainter& painter, const QRectF& target);
// The ring's colour, for the controls that draw theirs with a style sheet.
inline constexpr int kFocusRingRgb[3] = {255, 255, 0};

// 48, 32 and 16 px images, each drawn for its size.
QIcon windowIcon();

// Rendered copies for caching, icons and screenshots: logical size times
// devicePixelRatio device pixels, with that ratio set on the result.
QImage backgroundImage(qreal devicePixelRatio);
QImage buttonFaceImage(ButtonFace face, const QSizeF& logicalSize, qreal devicePixelRatio);
QImage knobImage(const QSizeF& logicalSize, qreal devicePixelRatio);
QPixmap backgroundPixmap(qreal devicePixelRatio);

}  // namespace window::pictures
