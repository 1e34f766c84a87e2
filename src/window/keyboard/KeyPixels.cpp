// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/keyboard/KeyPixels.h"

#include <cmath>

namespace window {

// Rounds the right and bottom edges themselves, not the size, so rectangles sharing an edge still
// meet; a ratio of zero or less counts as 1.
QRectF snapped(const QRectF& logical, qreal devicePixelRatio) {
  const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
  auto snap = [dpr](qreal v) { return std::round(v * dpr) / dpr; };
  const qreal left = snap(logical.left());
  const qreal top = snap(logical.top());
  return {left, top, snap(logical.right()) - left, snap(logical.bottom()) - top};
}

}  // namespace window
