// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ClockLabel.h"

#include <QPainter>

namespace window {

ClockLabel::ClockLabel(QWidget* parent, QRect geometry, const QColor& colour, const QFont& font,
                       std::function<const QPixmap&()> background)
    : WindowLabel(QString(), parent, geometry, colour, font), background_(std::move(background)) {
  setBackgroundCached(true);
}

void ClockLabel::setBackgroundCached(bool cached) {
  cached_ = cached;
  // Opaque: Qt then repaints nothing beneath it when the text changes.
  setAttribute(Qt::WA_TranslucentBackground, !cached);
  setAttribute(Qt::WA_NoSystemBackground, true);
  // Opaque promises Qt that paintEvent covers every pixel, which holds only while the cached piece
  // is drawn.
  setAttribute(Qt::WA_OpaquePaintEvent, cached);
  piece_ = QPixmap();
  update();
}

void ClockLabel::paintEvent(QPaintEvent* event) {
  if (cached_) {
    const QPixmap& background = background_();
    const qreal ratio = background.devicePixelRatio();
    if (piece_.isNull() || piece_.devicePixelRatio() != ratio) {
      // copy() counts device pixels: at ratio 2 a label at (400, 90) is cut out at (800, 180).
      // geometry() is relative to the parent, so the label must be a direct child of the window
      // whose background this is.
      const QRect under(geometry().topLeft() * ratio, geometry().size() * ratio);
      piece_ = background.copy(under);
      piece_.setDevicePixelRatio(ratio);
    }
    // The temporary painter ends with this statement, before the base class paints: two painters
    // must not be active on one widget.
    QPainter(this).drawPixmap(0, 0, piece_);
  }
  WindowLabel::paintEvent(event);
}

void ClockLabel::moveEvent(QMoveEvent* event) {
  piece_ = QPixmap();
  WindowLabel::moveEvent(event);
}

void ClockLabel::resizeEvent(QResizeEvent* event) {
  piece_ = QPixmap();
  WindowLabel::resizeEvent(event);
}

}  // namespace window
