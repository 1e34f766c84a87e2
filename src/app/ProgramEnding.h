// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the playing program ends, whichever way it is asked to: its window
// closes (the close button, Ctrl+Q, the window manager's close) or a signal
// comes (SIGTERM, SIGINT, SIGHUP), which closes the window as well. Closing
// the window ends what sounds and closes the output (MidiOutput::
// silenceAndClose), the event loop ends, main's objects go, and the own
// JACK ports leave once what they were sent has gone out. A signal then
// ends the process by that signal, as its sender expects.
//
// From its beginning the ending has kLimit: an output whose sound server
// keeps it waiting longer is left behind (platform::ExitDeadline).
#include <QCoreApplication>
#include <chrono>
#include <memory>

class QWidget;

namespace platform {
class TerminationSignals;
}

class ProgramEnding {
  Q_DECLARE_TR_FUNCTIONS(ProgramEnding)

 public:
  static constexpr std::chrono::milliseconds kLimit{3000};

  // Called before the objects that the program keeps until its exit are
  // made: the ending's last step runs after their destructors.
  static void prepare();
  // The ending begins: the window closes (`signal` 0), or `signal` came.
  static void begin(int signal = 0);
  // While the result lives, SIGTERM, SIGINT and SIGHUP end the program by
  // closing `window`.
  static std::unique_ptr<platform::TerminationSignals> closeOnSignals(QWidget& window);

 private:
  static void finish();
};
