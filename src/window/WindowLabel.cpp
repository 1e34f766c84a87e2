// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/WindowLabel.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "window/WindowAccessibility.h"
#include "window/pictures/Pictures.h"

namespace window {

// Fits one text into a horizontal room and takes the mouse as a control does. The place given here
// never changes, and each shown text is fitted from it afresh, so widening does not add up. The
// room's right end is exclusive, hence the one added to QRect::right(). Setting the room moves
// nothing until the next text is shown.
WindowLabel::WindowLabel(const QString& text, QWidget* parent, QRect geometry, const QColor& colour,
                         const QFont& font)
    : QLabel(parent), place_(geometry), roomLeft_(geometry.left()), roomRight_(geometry.right() + 1) {
  installWindowAccessibility();
  setText(text);
  setGeometry(geometry);
  setFont(font);
  setTextColour(colour);
  setAttribute(Qt::WA_TranslucentBackground);
  setMouseTracking(true);
}

void WindowLabel::setTextColour(const QColor& colour) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, colour);
  setPalette(palette);
}

void WindowLabel::setRoom(int left, int right) {
  roomLeft_ = left;
  roomRight_ = right;
}

void WindowLabel::showText(const QString& text, const QFont& font) {
  setFont(font);
  setText(text);
  const int textWidth = QFontMetrics(font).horizontalAdvance(text);
  if (textWidth <= place_.width() && place_.left() >= roomLeft_ && place_.right() < roomRight_) {
    setGeometry(place_);
    return;
  }
  // Wider than all its room: a smaller size, down to 6 points, that fits it.
  QFont fitted = font;
  // Goes down half a point at a time and stops at 6 points even if the text is still too wide.
  while (QFontMetrics(fitted).horizontalAdvance(text) > roomRight_ - roomLeft_ && fitted.pointSizeF() > 6)
    fitted.setPointSizeF(fitted.pointSizeF() - 0.5);
  if (fitted != font) setFont(fitted);
  // The cap at the room's width also keeps the clamp below valid, as its lower bound must not pass
  // its upper one.
  const int width = std::min(QFontMetrics(fitted).horizontalAdvance(text), roomRight_ - roomLeft_);
  // A place at 100, 50 wide, with a text of 80 gives 85; if the room begins at 90, the label moves
  // to 90.
  const int left = std::clamp(place_.left() + (place_.width() - width) / 2, roomLeft_, roomRight_ - width);
  setGeometry(left, place_.top(), width, place_.height());
}

void WindowLabel::makeLink() {
  link_ = true;
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void WindowLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!link_ || !hasFocus()) return;
  QPainter painter(this);
  pictures::paintFocusRing(painter, QRectF(rect()));
}

void WindowLabel::mousePressEvent(QMouseEvent* event) { event->accept(); }

void WindowLabel::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  emit hovered();
}

void WindowLabel::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

void WindowLabel::keyPressEvent(QKeyEvent* event) {
  // A held key repeats, and only its first press counts as a click.
  if (link_ && event->key() == Qt::Key_Return && !event->isAutoRepeat()) {
    event->accept();
    emit clicked();
    return;
  }
  QLabel::keyPressEvent(event);
}

}  // namespace window
