// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key-name strip: the 38 white keys named in one of two notations.
// Numbered notation (简谱, the Chinese window's): 1 to 7 from C to B, with
// octave dots (two below in the lowest octave, one below in the next, none
// in the middle, one above, two above, and three above on the last three
// keys). Letter names (the English window's): C D E F G A B, each C with its
// octave number, C2 on the first key to C7 on the last C.
#include <QRectF>
#include <QString>

class QFont;
class QPainter;
class QPainterPath;

namespace window {

struct OctaveDots {
  int above;
  int below;
};

enum class KeyNotation { Numbered, LetterNames };

// The numbered-notation digit (1..7) of a white key.
int numberedNotationDigit(int whiteKey);
OctaveDots octaveDots(int whiteKey);
// The letter name of a white key: "C2", "D", ... "C7", "D", "E".
QString letterName(int whiteKey);
// What the strip writes on a white key: its digit, or its letter name.
QString keyNameText(int whiteKey, KeyNotation notation);

// The font the names are written in, sized so a name's capital or digit is
// 8 logical pixels tall.
QFont keyNameFont();

// The outline of a white key's name, where the strip draws it (logical pixels).
QPainterPath keyNameGlyphs(int whiteKey, KeyNotation notation);

// Paints the strip in the control's logical pixels (15 twips each).
void paintKeyNameStrip(QPainter& painter, KeyNotation notation);

}  // namespace window
