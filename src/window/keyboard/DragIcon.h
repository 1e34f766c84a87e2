// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pointer shown while the mouse drags across the keys: an arrow with a
// lit note beside it, drawn in code for any screen scale.
#include <QCursor>
#include <QPixmap>

namespace window {

// The icon at `size` logical pixels (32 or 16) for a screen of `devicePixelRatio`.
QPixmap dragIconPixmap(int size, qreal devicePixelRatio);
// The icon as a pointer; its hot spot is the arrow's tip.
QCursor dragCursor(qreal devicePixelRatio);

}  // namespace window
