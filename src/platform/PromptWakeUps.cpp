// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PromptWakeUps.h"

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#endif

namespace platform {

bool preferPromptWakeUps() {
#ifdef __linux__
  // Linux 6.12 and later (EEVDF) give an ordinary thread the slice it asks
  // for in sched_runtime: a short one puts its deadline near, so a thread
  // that sleeps until its next tick preempts busy ones when it wakes instead
  // of queueing behind them for milliseconds. Older kernels ignore it.
  struct {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime, deadline, period;
    std::uint32_t utilMin, utilMax;
  } attributes{};
  attributes.size = sizeof attributes;
  if (sched_getscheduler(0) != SCHED_OTHER) return false;  // someone chose otherwise
  attributes.policy = SCHED_OTHER;
  // The thread's own nice value stays (setting it anew is never a raise).
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  if (errno != 0) return false;
  attributes.nice = nice;
  attributes.runtime = 100'000;  // ns: the shortest slice the kernel grants
  return syscall(SYS_sched_setattr, 0, &attributes, 0) == 0;
#else
  return false;
#endif
}

}  // namespace platform
