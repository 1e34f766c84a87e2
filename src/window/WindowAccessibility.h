// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What screen readers (Orca, through AT-SPI) are told about the window's own
// controls: the picture buttons as push buttons, checkable where they stand
// for a state (recording, locked, auto-mute); the knobs as sliders with
// their value and range, which a screen reader can also set; the display's
// fields by name and content; the donation link as a link. Qt's own widgets
// (the lists, the boxes, the menu) come with theirs; their names and
// descriptions are set by the window, in the language installed.
#include <QCoreApplication>

namespace window {

// The accessible names and descriptions are texts of the context "Accessibility".
struct Accessibility {
  Q_DECLARE_TR_FUNCTIONS(Accessibility)
};

// Makes the window's interfaces known to Qt; calling it again does nothing.
// Each control calls it when it is made, before anything asks for its interface.
void installWindowAccessibility();

}  // namespace window
