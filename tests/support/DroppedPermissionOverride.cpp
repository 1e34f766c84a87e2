// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/DroppedPermissionOverride.h"

#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The raw system calls act on the calling thread only.
bool getCapabilities(__user_cap_data_struct* data) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct* data) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

DroppedPermissionOverride::DroppedPermissionOverride() {
  if (!getCapabilities(previous_)) return;
  __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
  std::memcpy(reduced, previous_, sizeof reduced);
  reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  active_ = setCapabilities(reduced);
}

DroppedPermissionOverride::~DroppedPermissionOverride() {
  // The permitted set still holds them, so they can be made effective again.
  if (active_) setCapabilities(previous_);
}

}  // namespace testsupport
