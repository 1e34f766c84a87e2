// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A knob of the sound panel. It only paints the knob picture and reports its
// mouse events, with the pointer's vertical position in twips from the
// knob's exact top edge; the panel's KnobDrags decide where the knob goes.
//
// For screen readers it is a slider: the panel tells it the value it stands
// for and its range, and a value asked for (by a screen reader, or with the
// - and = keys while it has the focus, keys that play nothing) is handed on.
#include <QString>
#include <QWidget>

namespace window {

class KnobWidget : public QWidget {
  Q_OBJECT
 public:
  explicit KnobWidget(QWidget* parent = nullptr);

  // Child widgets sit on whole pixels, so the knob is placed by its exact
  // top in twips and the pointer is measured from there, not from the drawn top.
  void placeAt(double leftTwips, double topTwips);

  // The value the knob's place stands for, within minimum..maximum, and how
  // it reads ("C2"); a change is told to screen readers.
  void showValue(int value, int minimum, int maximum, const QString& text);
  int value() const { return value_; }
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  QString valueText() const { return valueText_; }

 signals:
  void pressed(double y);
  void moved(double y);
  void released();
  // Another value is asked for, already within the range.
  void valueRequested(int value);

 public slots:
  void requestValue(int value);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void keyPressEvent(QKeyEvent*) override;

 private:
  double pointerY(QMouseEvent* event) const;

  double exactTopTwips_ = 0;
  int value_ = 0;
  int minimum_ = 0;
  int maximum_ = 0;
  QString valueText_;
};

}  // namespace window
