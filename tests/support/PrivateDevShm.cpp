// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrivateDevShm.h"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace testsupport {

namespace {

std::optional<QString>& outcome() {
  static std::optional<QString> result;
  return result;
}

QString enter() {
  const auto failed = [](const char* what) {
    return QString("no /dev/shm of its own for the JACK test server (%1: %2; it needs root)")
        .arg(what, std::strerror(errno));
  };
  if (::unshare(CLONE_NEWNS) != 0) return failed("unshare");
  // The new namespace starts as a copy whose mounts may still be shared with
  // the machine's: made private first, the tmpfs stays in here.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return failed("mount --make-rprivate /");
  if (::mount("tmpfs", "/dev/shm", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) {
    return failed("mount tmpfs on /dev/shm");
  }
  return {};
}

}  // namespace

QString enterPrivateDevShm() {
  if (!outcome()) outcome() = enter();
  return *outcome();
}

QString privateDevShmProblem() {
  return outcome() ? *outcome() : QString("this program did not ask for a /dev/shm of its own");
}

}  // namespace testsupport
