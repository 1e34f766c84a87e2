// SPDX-License-Identifier: GPL-3.0-or-later
// The program's timer thread asks the scheduler for short slices, so its
// ticks do not queue behind busy programs; nothing else about it changes.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <thread>

#include "platform/PromptWakeUps.h"

namespace {

struct SchedulingAttributes {
  std::uint32_t size;
  std::uint32_t policy;
  std::uint64_t flags;
  std::int32_t nice;
  std::uint32_t priority;
  std::uint64_t runtime, deadline, period;
  std::uint32_t utilMin, utilMax;
};

TEST(PromptWakeUps, AShortSliceAndTheThreadsOwnNiceValue) {
  // On a thread of its own, so the test program's other threads keep theirs.
  std::thread([] {
    ASSERT_EQ(setpriority(PRIO_PROCESS, 0, 3), 0);  // a user who started it with nice 3
    const bool taken = platform::preferPromptWakeUps();
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), 3) << "the nice value stays";
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    SchedulingAttributes now{};
    ASSERT_EQ(syscall(SYS_sched_getattr, 0, &now, sizeof now, 0), 0);
    if (taken) {
      EXPECT_EQ(now.runtime, 100000u) << "the kernel took the hint: its slice is 0.1 ms";
    }
  }).join();
}

}  // namespace
