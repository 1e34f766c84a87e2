// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WithoutPermissionOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

// The raw system calls act on the calling thread only, unlike libcap's
// process-wide helpers.
bool dropPermissionOverrideOnThisThread() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned dropped = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective &= ~dropped;
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

bool runWithoutPermissionOverride(const std::function<void()>& body) {
  bool dropped = false;
  std::thread worker([&] {
    dropped = dropPermissionOverrideOnThisThread();
    if (dropped) body();
  });
  worker.join();
  return dropped;
}

}  // namespace testsupport
