// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The face colours of the keys: a pressed key lights up, gold for white keys
// and sky blue for black ones.
#include <QColor>
#include <QPalette>

namespace window {

inline const QColor kWhiteKeyPressed{250, 210, 0};
inline const QColor kBlackKeyPressed{0, 180, 230};
inline const QColor kBlackKeyReleased{0, 0, 0};
inline const QColor kKeyboardBackground{0, 0, 0};
inline const QColor kKeyNameStripBackground{255, 255, 255};

// A released white key has the system colour for window backgrounds.
QColor keyFaceColour(int key, bool pressed, const QPalette& palette);

}  // namespace window
