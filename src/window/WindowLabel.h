#pragma once
// A text on the window's metal: transparent, in one colour and font, and
// taking the mouse over it as a control does, so that presses and moves do
// not reach the window background underneath.
//
// A caption keeps the place it was made with while its text fits there; a
// longer text (another language's) widens it evenly about its centre, as
// far as the room given to it reaches.
#include <QLabel>

class WindowLabel : public QLabel {
  Q_OBJECT
 public:
  WindowLabel(const QString& text, QWidget* parent, QRect geometry, const QColor& colour, const QFont& font);

  void setTextColour(const QColor& colour);

  // Where the label may grow, in the parent's pixels; only its own place before.
  void setRoom(int left, int right);
  // Sets the text and the font and fits the label to them.
  void showText(const QString& text, const QFont& font);
  QRect place() const { return place_; }

 signals:
  void hovered();
  // A left press released over the label.
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect place_;
  int roomLeft_;
  int roomRight_;
};
