// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SmallFileSystem.h"

#include <QFile>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace testsupport {

SmallFileSystem::SmallFileSystem(std::int64_t bytes) {
  // With no valid folder mounted_ stays false, so the destructor has nothing to detach.
  if (!folder_.isValid()) return;
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  mounted_ = ::mount("tastiva-test", QFile::encodeName(folder_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     options.c_str()) == 0;
}

// This body runs before folder_ is destroyed, so the mount is already detached when QTemporaryDir
// removes the directory.
SmallFileSystem::~SmallFileSystem() {
  // Lazily, so a file a test left open does not keep the mount.
  if (mounted_) ::umount2(QFile::encodeName(folder_.path()).constData(), MNT_DETACH);
}

std::int64_t SmallFileSystem::fillUp(const QString& name) {
  const int fd = ::open(QFile::encodeName(root() + name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 0;
  const char zeros[512] = {};
  std::int64_t total = 0;
  for (;;) {
    const ssize_t written = ::write(fd, zeros, sizeof zeros);
    // A short write still counts towards the total; the loop ends at an error such as ENOSPC. The
    // file stays, which keeps the space taken.
    if (written <= 0) break;
    total += written;
  }
  ::close(fd);
  return total;
}

}  // namespace testsupport
