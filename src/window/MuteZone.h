// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An invisible area beside a keyboard: every mouse move over it, with or
// without a button held, silences that keyboard.
#include <QWidget>

namespace window {

class MuteZone : public QWidget {
  Q_OBJECT
 public:
  explicit MuteZone(QWidget* parent = nullptr) : QWidget(parent) { setMouseTracking(true); }

 signals:
  void hovered();

 protected:
  void mouseMoveEvent(QMouseEvent*) override { emit hovered(); }
  void mousePressEvent(QMouseEvent*) override {}  // the zone is not window background
};

}  // namespace window
