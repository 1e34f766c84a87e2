#pragma once
// A knob of the sound panel. It only paints the knob picture and reports its
// mouse events, with the pointer's vertical position in twips from the
// knob's exact top edge; the instrument decides where the knob goes.
#include <QWidget>

class KnobWidget : public QWidget {
  Q_OBJECT
 public:
  explicit KnobWidget(QWidget* parent = nullptr);

  // Child widgets sit on whole pixels, so the knob is placed by its exact
  // top in twips and the pointer is measured from there, not from the drawn top.
  void placeAt(double leftTwips, double topTwips);

 signals:
  void pressed(double y);
  void moved(double y);
  void released();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  double pointerY(QMouseEvent* event) const;

  double exactTopTwips_ = 0;
};
