#pragma once
// A text on the window's metal: transparent, in one colour and font, and
// taking the mouse over it as a control does, so that presses and moves do
// not reach the window background underneath.
#include <QLabel>

class WindowLabel : public QLabel {
  Q_OBJECT
 public:
  WindowLabel(const QString& text, QWidget* parent, QRect geometry, const QColor& colour, const QFont& font);

  void setTextColour(const QColor& colour);

 signals:
  void hovered();
  // A left press released over the label.
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};
