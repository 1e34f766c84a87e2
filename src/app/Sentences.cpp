// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Sentences.h"

#include "window/NoteInPlace.h"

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

// A box of its own for each sentence.
void tellInPassing(const QString& sentence) { window::NoteInPlace().tell(sentence); }
