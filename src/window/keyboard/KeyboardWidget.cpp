// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/keyboard/KeyboardWidget.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "window/keyboard/DragIcon.h"
#include "window/keyboard/KeyboardAccessibility.h"
#include "window/keyboard/KeyColours.h"
#include "window/keyboard/KeyNameStrip.h"
#include "window/keyboard/KeyPixels.h"

namespace window {
namespace {

// The largest size of the control, in whole logical pixels.
QSize largestPixelSize() {
  return {int(twips::toPixels(keyboard::kLargestSize.width)), int(twips::toPixels(keyboard::kLargestSize.height))};
}

// The left and top edges count as inside, the right and bottom ones don't, so a point on the
// border of two touching rectangles belongs to only one of them.
bool contains(const keyboard::TwipsRect& r, const QPointF& twips) {
  return twips.x() >= r.left && twips.x() < r.left + r.width && twips.y() >= r.top &&
         twips.y() < r.top + r.height;
}

// The constructor adds each widget and the destructor takes it out, so keyUnderPointer never walks
// over a destroyed one.
std::vector<KeyboardWidget*>& liveWidgets() {
  static std::vector<KeyboardWidget*> widgets;
  return widgets;
}

keyboard::DragGesture& sharedGesture() {
  static keyboard::DragGesture gesture;
  return gesture;
}

// The widget the drag started on: it gets the pointer's events until release.
KeyboardWidget* g_dragHolder = nullptr;

}  // namespace

KeyboardWidget::KeyboardWidget(keyboard::PianoKeyboard& keyboard, QWidget* parent) : QWidget(parent), keyboard_(keyboard) {
  installKeyboardAccessibility();
  liveWidgets().push_back(this);
  // Qt doesn't clear the background before painting, so paintEvent must fill the whole dirty area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);  // the keys never take the focus from the window's controls
  setMaximumSize(largestPixelSize());
  resize(largestPixelSize());
  // Takes over the keyboard's present state; later changes arrive through enabledChanged.
  setEnabled(keyboard_.isEnabled());
  keyboard_.addObserver(this);
}

KeyboardWidget::~KeyboardWidget() {
  // Two cases end the drag: this widget took the press, or the drag slid from another widget onto
  // this keyboard. The second matters because the gesture would otherwise keep a pointer to a
  // keyboard whose widget is gone. The keyboard itself must outlive the widget, since it is still
  // used below.
  if (g_dragHolder == this || sharedGesture().current().keyboard == &keyboard_) {
    endDrag();
    sharedGesture().cancel();
  }
  auto& widgets = liveWidgets();
  widgets.erase(std::remove(widgets.begin(), widgets.end(), this), widgets.end());
  keyboard_.removeObserver(this);
}

QSize KeyboardWidget::sizeHint() const { return largestPixelSize(); }

// Two passes: the black keys are tried first because they are painted over the white ones, and
// only then the white keys.
int KeyboardWidget::keyAt(const QPointF& position) {
  const QPointF twips = toTwips(position);
  for (int key = 0; key < keyboard::kKeyCount; ++key)
    if (keyboard::isBlackKey(key) && contains(keyboard::keyRect(key), twips)) return key;
  // Where neighbouring white keys overlap, the later one lies on top.
  for (int key = keyboard::kKeyCount - 1; key >= 0; --key)
    if (!keyboard::isBlackKey(key) && contains(keyboard::keyRect(key), twips)) return key;
  return -1;
}

QRectF KeyboardWidget::keyArea(int key) { return toPixels(keyboard::keyRect(key)); }

keyboard::KeyTarget KeyboardWidget::keyUnderPointer(const QPointF& globalPosition) {
  for (KeyboardWidget* w : liveWidgets()) {
    if (!w->isVisible() || !w->isEnabled()) continue;
    const QPointF local = w->mapFromGlobal(globalPosition);
    if (!QRectF(w->rect()).contains(local)) continue;
    const int key = keyAt(local);
    // A point inside a widget but off its keys ends the search with an empty target; widgets
    // further down the list aren't asked.
    if (key < 0) return {};
    return {&w->keyboard_, static_cast<std::int16_t>(key)};
  }
  return {};
}

const keyboard::DragGesture& KeyboardWidget::gesture() { return sharedGesture(); }

void KeyboardWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  event->accept();
  endDrag();  // a drag whose release never came ends with this press
  sharedGesture().press(keyUnderPointer(event->globalPosition()));
  // The widget becomes the holder only if the press really started a drag; otherwise later moves
  // and releases are ignored here.
  if (sharedGesture().dragging()) holdDrag();
}

void KeyboardWidget::mouseMoveEvent(QMouseEvent* event) {
  if (g_dragHolder != this || !(event->buttons() & Qt::LeftButton)) return;
  event->accept();
  // The target is looked up again among all live widgets, so it can be a key of another keyboard
  // although this widget receives the event.
  sharedGesture().move(keyUnderPointer(event->globalPosition()));
}

void KeyboardWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || g_dragHolder != this) return;
  event->accept();
  const keyboard::KeyTarget dropTarget = keyUnderPointer(event->globalPosition());
  // The holder is cleared before the gesture handles the release, so if that disables or hides
  // this widget, changeEvent and hideEvent find no drag to cancel.
  endDrag();
  sharedGesture().release(dropTarget);
}

void KeyboardWidget::changeEvent(QEvent* event) {
  // A disabled widget gets no release: the drag it holds ends here.
  if (event->type() == QEvent::EnabledChange && !isEnabled() && g_dragHolder == this) {
    endDrag();
    sharedGesture().cancel();
  }
  QWidget::changeEvent(event);
}

// Accepting the event keeps it from travelling on to the parent widget.
void KeyboardWidget::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void KeyboardWidget::hideEvent(QHideEvent* event) {
  if (g_dragHolder == this) {
    endDrag();
    sharedGesture().cancel();
  }
  QWidget::hideEvent(event);
}

void KeyboardWidget::holdDrag() {
  g_dragHolder = this;
  // Qt keeps override cursors on a stack, so each call here needs exactly one restore.
  // mousePressEvent calls endDrag first, which keeps two from piling up.
  QGuiApplication::setOverrideCursor(dragCursor(devicePixelRatioF()));
}

void KeyboardWidget::endDrag() {
  // Without a holder there is no cursor to restore, so calling this twice is harmless.
  if (!g_dragHolder) return;
  g_dragHolder = nullptr;
  QGuiApplication::restoreOverrideCursor();
}

void KeyboardWidget::keyDrawnChanged(std::int16_t key) {
  // One pixel more on every side covers the snapping to the device grid.
  update(keyArea(key).toAlignedRect().adjusted(-1, -1, 1, 1));
  // Releases also arrive here: they need the redraw above but are not strikes.
  if (!keyboard_.isKeyDown(key)) return;
  // Stored before the announcement and the signal, so whoever reads struckNote() in response gets
  // the new note.
  struckNote_ = keyboard_.noteNumber(key);
  if (QAccessible::isActive()) announceStruckKey(*this);
  emit noteStruck(struckNote_);
}

// The flag is ignored because the same area needs repainting either way; setKeyNotation relies on
// this too.
void KeyboardWidget::keyNamesVisibilityChanged(bool) {
  update(toPixels(keyboard::kKeyNameStrip).toAlignedRect().adjusted(-1, -1, 1, 1));
}

// setEnabled leads to changeEvent, which cancels a drag this widget holds.
void KeyboardWidget::enabledChanged(bool enabled) { setEnabled(enabled); }

void KeyboardWidget::setKeyNotation(KeyNotation notation) {
  if (notation == notation_) return;
  notation_ = notation;
  keyNamesVisibilityChanged(keyboard_.keyNamesVisible());
}

void KeyboardWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect dirty = event->rect();
  painter.fillRect(dirty, kKeyboardBackground);
  // Uses the same one-pixel margin as keyDrawnChanged, so a key whose snapped edge reaches into
  // the dirty area is not skipped.
  const auto touches = [&](int key) { return keyArea(key).toAlignedRect().adjusted(-1, -1, 1, 1).intersects(dirty); };
  // White keys go first in rising order, so the later of two overlapping keys ends on top, as
  // keyAt assumes. The name strip follows, and the black keys cover both.
  for (int key = 0; key < keyboard::kKeyCount; ++key)
    if (!keyboard::isBlackKey(key) && touches(key)) paintKey(painter, key);
  if (keyboard_.keyNamesVisible() && toPixels(keyboard::kKeyNameStrip).toAlignedRect().intersects(dirty))
    paintKeyNameStrip(painter, notation_);
  for (int key = 0; key < keyboard::kKeyCount; ++key)
    if (keyboard::isBlackKey(key) && touches(key)) paintKey(painter, key);
}

void KeyboardWidget::paintKey(QPainter& painter, int key) const {
  const bool pressed = keyboard_.isKeyDown(key);
  const QColor face = keyFaceColour(key, pressed, palette());
  const QRectF r = snapped(keyArea(key), painter);
  // At a pixel ratio of 2 this is 0.5 logical pixels, so rims and seams stay one device pixel
  // thin.
  const qreal px = 1.0 / painter.device()->devicePixelRatioF();  // one device pixel
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(r, face);

  if (keyboard::isBlackKey(key)) {
    // A lacquered key: a soft sheen along the top and a lighter rim, so a
    // black key reads against the black bay and the white keys.
    const QColor rim = pressed ? face.darker(135) : QColor(58, 58, 62);
    painter.fillRect(QRectF(r.left(), r.top(), px, r.height()), rim);
    painter.fillRect(QRectF(r.right() - px, r.top(), px, r.height()), rim);
    painter.fillRect(QRectF(r.left(), r.bottom() - px, r.width(), px), rim);
    QLinearGradient sheen(r.topLeft(), QPointF(r.left(), r.bottom()));
    const QColor light = pressed ? face.lighter(118) : QColor(70, 70, 76);
    // Only the opacity changes along the gradient: nothing shows over the first 85 percent of the
    // height, then the tint grows to full strength at the bottom.
    sheen.setColorAt(0.0, QColor(light.red(), light.green(), light.blue(), 0));
    sheen.setColorAt(0.85, QColor(light.red(), light.green(), light.blue(), 0));
    sheen.setColorAt(1.0, light);
    painter.fillRect(QRectF(r.left() + px, r.top(), r.width() - 2 * px, r.height() - px), sheen);
    return;
  }

  // A white key: its face flat in its colour, a shaded lip at the front edge
  // and a dark seam on the right that separates it from its neighbour.
  const QColor seam = pressed ? face.darker(160) : QColor(96, 96, 102);
  painter.fillRect(QRectF(r.right() - px, r.top(), px, r.height()), seam);
  painter.fillRect(QRectF(r.left(), r.top(), px, r.height()), pressed ? face.darker(115) : QColor(214, 214, 218));
  // Five percent of the height, but at least 2: a key 60 high gets a lip of 3, one 30 high gets 2
  // instead of 1.5.
  const qreal lip = std::max<qreal>(2.0, r.height() * 0.05);
  QLinearGradient shade(QPointF(r.left(), r.bottom() - lip), QPointF(r.left(), r.bottom()));
  shade.setColorAt(0.0, face.darker(112));
  shade.setColorAt(1.0, face.darker(150));
  // Inset by one device pixel on both sides, so the seam and the left edge drawn above stay
  // visible down to the front.
  painter.fillRect(QRectF(r.left() + px, r.bottom() - lip, r.width() - 2 * px, lip), shade);
}

}  // namespace window
