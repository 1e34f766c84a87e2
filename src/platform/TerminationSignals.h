// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM (a session that ends, `kill`), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (a terminal that closes), turned into a call on the GUI thread, so
// that the program ends in order: its notes ended, its outputs closed.
//
// The handler does only what is safe there: it writes the signal's number
// into a pipe, which a QSocketNotifier reads on the GUI thread, and gives
// all three signals back their default action. A second signal thus ends
// the program at once, whatever the orderly ending may be waiting for.
// A signal ignored when the program started (nohup, a shell's background
// job) stays ignored.
#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

class TerminationSignals : public QObject {
 public:
  // `asked` runs on this object's thread with the signal's number. One
  // object at a time; on its destruction the default actions come back.
  explicit TerminationSignals(std::function<void(int signal)> asked);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

 private:
  void readSignals();

  std::function<void(int)> asked_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
