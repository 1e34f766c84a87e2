// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/NoteInPlace.h"

namespace window {

void NoteInPlace::tell(const QString& sentence) {
  if (box_ && box_->isVisible()) {
    box_->setText(sentence);
    return;
  }
  // Not modal: open() on a box without a parent would block the window until
  // it is closed, and the instrument must keep playing under it.
  box_ = new QMessageBox(QMessageBox::Warning, "Tastiva", sentence, QMessageBox::Ok);
  box_->setAttribute(Qt::WA_DeleteOnClose);
  box_->setWindowModality(Qt::NonModal);
  box_->show();
}

}  // namespace window
