// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FileSizeLimit.h"

namespace testsupport {

// Ignores the signal before lowering the limit and restores them in the opposite order, so SIGXFSZ
// stays ignored for as long as the lower limit holds.
FileSizeLimit::FileSizeLimit(std::int64_t maxBytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGXFSZ, &ignore, &previousAction_) != 0) return;
  if (getrlimit(RLIMIT_FSIZE, &previousLimit_) != 0) {
    sigaction(SIGXFSZ, &previousAction_, nullptr);
    return;
  }
  rlimit limit = previousLimit_;
  // Only the soft limit changes, so an unprivileged process may raise it again.
  limit.rlim_cur = static_cast<rlim_t>(maxBytes);
  active_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  if (!active_) sigaction(SIGXFSZ, &previousAction_, nullptr);
}

FileSizeLimit::~FileSizeLimit() {
  if (!active_) return;
  setrlimit(RLIMIT_FSIZE, &previousLimit_);
  sigaction(SIGXFSZ, &previousAction_, nullptr);
}

}  // namespace testsupport
