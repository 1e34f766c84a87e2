// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Sentences.h"

#include <QMessageBox>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

void printLine(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  if (!text.endsWith('\n')) std::fputc('\n', stream);
}

int tell(const QString& sentence, int exitCode) {
  printLine(stderr, "tastiva: " + sentence);
  return exitCode;
}

// Started from a file manager the program has no terminal, and a sentence on
// stderr reaches nobody: on a desktop it is then also shown in a box.
bool sentenceWouldGoUnseen() {
#ifdef Q_OS_UNIX
  if (isatty(STDERR_FILENO)) return false;
#endif
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Not modal: open() on a box without a parent would block the window until
// it is closed, and the instrument must keep playing under it.
void tellInPassing(const QString& sentence) {
  auto* box = new QMessageBox(QMessageBox::Warning, "Tastiva", sentence, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}
