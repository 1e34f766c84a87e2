// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Read by the handler: set before it is installed, cleared after it is gone.
volatile std::sig_atomic_t writeEnd = -1;
volatile std::sig_atomic_t handled[std::size(kSignals)] = {};

void setAction(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;  // the libraries' threads are not all ready for EINTR
  sigemptyset(&action.sa_mask);
  for (int s : kSignals) sigaddset(&action.sa_mask, s);  // one handler at a time
  sigaction(signal, &action, nullptr);
}

// Async-signal-safe calls only: sigaction, write.
void onTerminationSignal(int signal) {
  const int savedErrno = errno;
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (handled[i]) setAction(kSignals[i], SIG_DFL);
  const unsigned char number = static_cast<unsigned char>(signal);
  if (writeEnd >= 0) {
    const ssize_t written = ::write(writeEnd, &number, 1);
    (void)written;  // a full pipe holds an ending already
  }
  errno = savedErrno;
}

bool ignoredAtStart(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> asked) : asked_(std::move(asked)) {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;  // the default actions stay
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readSignals(); });
  writeEnd = pipe_[1];
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (ignoredAtStart(kSignals[i])) continue;
    handled[i] = 1;
    setAction(kSignals[i], onTerminationSignal);
  }
}

TerminationSignals::~TerminationSignals() {
  for (std::size_t i = 0; i < std::size(kSignals); ++i)
    if (handled[i]) setAction(kSignals[i], SIG_DFL);
  for (auto& h : handled) h = 0;
  writeEnd = -1;
  notifier_.reset();
  for (int fd : pipe_)
    if (fd >= 0) ::close(fd);
}

void TerminationSignals::readSignals() {
  unsigned char number;
  while (::read(pipe_[0], &number, 1) == 1)
    if (asked_) asked_(number);
}

}  // namespace platform
