#pragma once
// A knob `Picture4(i)` of the settings panel. It only paints the knob picture
// and forwards its mouse events, with the pointer's vertical position in
// twips from the knob's top edge; the panel decides where the knob goes.
#include <QWidget>
#include <functional>

class KnobWidget : public QWidget {
  Q_OBJECT
 public:
  explicit KnobWidget(QWidget* parent = nullptr);

  std::function<void(double y)> onPress;
  std::function<void(double y)> onMove;
  std::function<void()> onRelease;
  // The knob's exact top in twips: child widgets sit on whole pixels, so the
  // pointer position is measured from this top, not from the drawn one.
  double exactTopTwips = 0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  double pointerY(QMouseEvent* event) const;
};
