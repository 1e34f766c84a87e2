// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text on the window's metal: transparent, in one colour and font, and
// taking the mouse over it as a control does, so that presses and moves do
// not reach the window background underneath.
//
// A caption keeps the place it was made with while its text fits there; a
// longer text (another language's) widens it evenly about its centre, as
// far as the room given to it reaches.
//
// Screen readers read a label as its text; a field of the display as its
// name and what it shows ("Song name: Free play"); a link as a link, which
// Return presses while it has the focus, and which a ring marks then.
#include <QLabel>

namespace window {

class WindowLabel : public QLabel {
  Q_OBJECT
 public:
  WindowLabel(const QString& text, QWidget* parent, QRect geometry, const QColor& colour, const QFont& font);

  void setTextColour(const QColor& colour);

  // Where the label may stand, in the parent's pixels (its own place before):
  // it may reach beyond its place, or end short of it where something else
  // begins.
  void setRoom(int left, int right);
  // Sets the text and the font and fits the label to them.
  void showText(const QString& text, const QFont& font);
  QRect place() const { return place_; }

  void setFieldName(const QString& name) { fieldName_ = name; }
  QString fieldName() const { return fieldName_; }
  void makeLink();
  bool isLink() const { return link_; }

 signals:
  void hovered();
  // A left press released over the label.
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRect place_;
  int roomLeft_;
  int roomRight_;
  QString fieldName_;
  bool link_ = false;
};

}  // namespace window
