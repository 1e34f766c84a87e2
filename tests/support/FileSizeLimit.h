// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes the disk look full to this process: while an instance lives, no
// file can grow beyond the given size (RLIMIT_FSIZE). SIGXFSZ is ignored
// meanwhile, so a write past the limit fails with EFBIG instead of ending
// the test program. Both are restored when the instance goes.
#include <csignal>
#include <cstdint>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::int64_t maxBytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool active() const { return active_; }

 private:
  rlimit previousLimit_{};
  struct sigaction previousAction_ {};
  bool active_ = false;
};

}  // namespace testsupport
