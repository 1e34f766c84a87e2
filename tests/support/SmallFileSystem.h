// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file system of a few kilobytes of its own (tmpfs), mounted on a
// temporary folder while an instance lives: a disk that really fills up and
// answers ENOSPC. Mounting needs root (CAP_SYS_ADMIN); where it is refused
// the instance is inactive and the test falls back to FileSizeLimit.
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

namespace testsupport {

class SmallFileSystem {
 public:
  explicit SmallFileSystem(std::int64_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool active() const { return mounted_; }
  // The mount point, ending in a separator.
  QString root() const { return folder_.path() + "/"; }
  // Writes a file of zeros until the file system is full; its bytes.
  std::int64_t fillUp(const QString& name);

 private:
  QTemporaryDir folder_;
  bool mounted_ = false;
};

}  // namespace testsupport
