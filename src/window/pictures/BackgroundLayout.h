// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the parts of the background lie, in logical pixels. Each part sits
// behind controls placed in twips, so the numbers derive from those places.

#include <QRectF>

#include "window/KnobPlaces.h"
#include "common/Twips.h"

namespace window::pictures::layout {

// Speaker grilles at the upper corners; the left one lines up with the
// buttons at the left end of the keyboards, the right one with the mute panels.
inline constexpr QRectF kLeftGrille{10, 14, 172, 114};
inline constexpr QRectF kRightGrille{614, 14, 162, 114};

// The dark console between the grilles: the display glass on the left, the
// two slider tracks on the right, split by a divider.
inline constexpr QRectF kConsole{190, 14, 416, 114};
// Behind the title, link, song, performer and clock labels (x 208..505, y 40..113).
inline constexpr QRectF kDisplayGlass{199, 23, 317, 97};
inline constexpr qreal kConsoleDividerX = 526;

// The knobs' tracks, under the knobs' places.
inline constexpr qreal kKnobTravelTop = twips::toPixels(knobplaces::kTravelTop);
inline constexpr qreal kKnobTravelBottom = twips::toPixels(knobplaces::kTravelBottom);
inline constexpr qreal kKnobHeight = twips::toPixels(knobplaces::kHeight);
inline constexpr qreal kKnobWidth = twips::toPixels(knobplaces::kWidth);
inline constexpr qreal kOctaveTrackX = twips::toPixels(knobplaces::kOctaveLeft) + kKnobWidth / 2;
inline constexpr qreal kVolumeTrackX = twips::toPixels(knobplaces::kVolumeLeft) + kKnobWidth / 2;
// Knob centres at the octave knob's five rest positions.
inline constexpr int kOctaveRestCount = 5;
constexpr qreal octaveRestCentre(int i) {
  return kKnobTravelTop + i * (kKnobTravelBottom - kKnobTravelTop) / (kOctaveRestCount - 1) +
         kKnobHeight / 2;
}
inline constexpr qreal kTrackTop = kKnobTravelTop + kKnobHeight / 2 - 6;
inline constexpr qreal kTrackBottom = kKnobTravelBottom + kKnobHeight / 2 + 6;
inline constexpr qreal kTrackSymbolCentreY = 117.5;

// The light strip with the button row, its captions and the settings boxes.
inline constexpr qreal kStripTop = 133;
inline constexpr qreal kStripBottom = 179;
// Engraved lines between the groups of buttons: transport, files, keyboard, settings.
inline constexpr qreal kStripSeparatorsX[] = {188.5, 284.5, 456.5};

// The black bay behind both keyboards (each 48..740 x, 181..254 and 256..329 y)
// and the mute panels at their right end, each inside its mute zone
// (744..777 x, 176..249 and 256..321 y) so the whole plate silences.
inline constexpr QRectF kKeyboardBay{42, 179, 740, 153};
inline constexpr QRectF kUpperMutePanel{745.5, 182, 31, 67};
inline constexpr QRectF kLowerMutePanel{745.5, 258, 31, 62};

}  // namespace window::pictures::layout
