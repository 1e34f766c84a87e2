// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A note to the player about one matter (the sound went away, and where it
// plays now), in a box that does not stop the instrument. Told again while
// it shows, the same box takes the new sentence: four restarts of a sound
// server leave one box that says how things are, not four.
#include <QMessageBox>
#include <QPointer>
#include <QString>

namespace window {

class NoteInPlace {
 public:
  void tell(const QString& sentence);
  // The box that shows (nullptr once closed).
  QMessageBox* box() const { return box_; }

 private:
  QPointer<QMessageBox> box_;
};

}  // namespace window
