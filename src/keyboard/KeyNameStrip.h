#pragma once
// The key-name strip: the 38 white keys named in numbered notation, 1 to 7
// from C to B, with octave dots (two below in the lowest octave, one below in
// the next, none in the middle, one above, two above, and three above on the
// last three keys).
#include <QRectF>

class QPainter;

namespace keyboard {

struct OctaveDots {
  int above;
  int below;
};

// The numbered-notation digit (1..7) of a white key.
int numberedNotationDigit(int whiteKey);
OctaveDots octaveDots(int whiteKey);

// Paints the strip in the control's logical pixels (15 twips each).
void paintKeyNameStrip(QPainter& painter);

}  // namespace keyboard
