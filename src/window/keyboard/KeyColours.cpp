// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/keyboard/KeyColours.h"

#include "keyboard/KeyGeometry.h"

namespace window {

QColor keyFaceColour(int key, bool pressed, const QPalette& palette) {
  // Told apart by the button's height, as the control always has.
  const bool white = keyboard::keyRect(key).height >= keyboard::kWhiteKeyMinimumHeight;
  if (white) return pressed ? kWhiteKeyPressed : palette.color(QPalette::Active, QPalette::Base);
  return pressed ? kBlackKeyPressed : kBlackKeyReleased;
}

}  // namespace window
