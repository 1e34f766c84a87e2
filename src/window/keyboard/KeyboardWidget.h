// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The on-screen keyboard: paints the 65 keys of one PianoKeyboard from its state and
// hands the mouse to it. Paints only what changed (one key, or the strip).
//
// The mouse plays by dragging: the keyboard widgets of the application share
// one gesture, so a glissando slides from one keyboard onto the other, and a
// release over the other keyboard drops there.
#include <QWidget>

#include "keyboard/DragGesture.h"
#include "window/keyboard/KeyNameStrip.h"
#include "keyboard/PianoKeyboard.h"

namespace window {

class KeyboardWidget : public QWidget, private keyboard::PianoKeyboardObserver {
  Q_OBJECT
 public:
  explicit KeyboardWidget(keyboard::PianoKeyboard& keyboard, QWidget* parent = nullptr);
  ~KeyboardWidget() override;

  keyboard::PianoKeyboard& keyboard() const { return keyboard_; }

  // How the key-name strip names the keys; a change redraws the strip.
  void setKeyNotation(KeyNotation notation);
  KeyNotation keyNotation() const { return notation_; }

  // The MIDI note of the key struck last, -1 before the first: what screen
  // readers are told (KeyboardAccessibility.h).
  int struckNote() const { return struckNote_; }

  // The key under a point in the widget's logical pixels: black keys lie
  // above the white ones; the key-name strip takes no input, so the key
  // beneath it answers. -1 between keys and off the keys.
  static int keyAt(const QPointF& position);
  // The widget area that key `key` paints, in logical pixels.
  static QRectF keyArea(int key);

  QSize sizeHint() const override;

  // The key of any shown, enabled keyboard widget under a screen position.
  static keyboard::KeyTarget keyUnderPointer(const QPointF& globalPosition);
  // The one mouse gesture of the application's keyboards.
  static const keyboard::DragGesture& gesture();

 signals:
  // A key was struck, by whichever road: its MIDI note.
  void noteStruck(int note);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // The keyboards are played with every button: no context menu on them.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void keyDrawnChanged(std::int16_t key) override;
  void keyNamesVisibilityChanged(bool shown) override;
  void enabledChanged(bool enabled) override;
  void paintKey(QPainter& painter, int key) const;
  void holdDrag();
  static void endDrag();

  keyboard::PianoKeyboard& keyboard_;
  KeyNotation notation_ = KeyNotation::Numbered;
  int struckNote_ = -1;
};

}  // namespace window
