// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgramEnding.h"

#include <QWidget>
#include <csignal>
#include <cstdlib>

#include "platform/ExitDeadline.h"
#include "platform/TerminationSignals.h"

namespace {

// Set on the GUI thread; read by finish(), at the exit.
int endingSignal = 0;

platform::ExitDeadline& deadline() {
  // Never destroyed: finish() stops it after every other destructor.
  static auto* deadline = new platform::ExitDeadline;
  return *deadline;
}

}  // namespace

void ProgramEnding::prepare() {
  // Functions registered with atexit run in the reverse order of the static
  // objects made before them and after: registered now, finish() comes after
  // the destructors of the program's own (its MIDI system among them).
  std::atexit(finish);
}

void ProgramEnding::begin(int signal) {
  if (deadline().started()) return;
  endingSignal = signal;
  const QString sentence =
      "tastiva: " + tr("The sound output did not close within %1 s; Tastiva ends without it.").arg(kLimit.count() / 1000);
  deadline().start(kLimit, sentence.toLocal8Bit().toStdString(), signal);
}

std::unique_ptr<platform::TerminationSignals> ProgramEnding::closeOnSignals(QWidget& window) {
  return std::make_unique<platform::TerminationSignals>([&window](int signal) {
    begin(signal);
    window.close();
    // A window that did not close does not keep a signal from ending the program.
    QCoreApplication::exit(0);
  });
}

void ProgramEnding::finish() {
  deadline().stop();
  if (endingSignal == 0) return;
  std::signal(endingSignal, SIG_DFL);
  std::raise(endingSignal);
}
