// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// While an instance lives, the calling thread has file permissions enforced
// even when the tests run as root: its effective capabilities lose
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH, and get them back when the
// instance goes. For window tests, whose widgets belong to the main thread
// (runWithoutPermissionOverride runs its body on a thread of its own).
#include <linux/capability.h>

namespace testsupport {

class DroppedPermissionOverride {
 public:
  DroppedPermissionOverride();
  ~DroppedPermissionOverride();
  DroppedPermissionOverride(const DroppedPermissionOverride&) = delete;
  DroppedPermissionOverride& operator=(const DroppedPermissionOverride&) = delete;

  // False when the capabilities could not be dropped.
  bool active() const { return active_; }

 private:
  __user_cap_data_struct previous_[_LINUX_CAPABILITY_U32S_3] = {};
  bool active_ = false;
};

}  // namespace testsupport
