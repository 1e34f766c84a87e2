// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clock on the window's metal. It changes every second, so it paints the
// piece of the background under it from a copy of its own and then its text:
// the repaint stays inside its rectangle, and the window's background picture
// is not drawn again each second as it is under a transparent label.
#include <QPixmap>
#include <functional>

#include "window/WindowLabel.h"

namespace window {

class ClockLabel : public WindowLabel {
  Q_OBJECT
 public:
  // `background` gives the window's background picture, at the window's pixel ratio.
  ClockLabel(QWidget* parent, QRect geometry, const QColor& colour, const QFont& font,
             std::function<const QPixmap&()> background);

  // For tests: false draws as a transparent label does, through the window's background.
  void setBackgroundCached(bool cached);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<const QPixmap&()> background_;
  QPixmap piece_;  // the background under the label; empty until painted, and after a move
  bool cached_ = true;
};

}  // namespace window
