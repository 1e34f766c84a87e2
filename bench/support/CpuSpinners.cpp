// SPDX-License-Identifier: GPL-3.0-or-later
#include "CpuSpinners.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// Forks `count` children that each spin on a volatile counter, which the compiler may not optimise
// away, and keeps their pids. The destructor kills them all first and then reaps each one, leaving
// no zombies.
CpuSpinners::CpuSpinners(int count) {
  if (count <= 0) count = int(sysconf(_SC_NPROCESSORS_ONLN));
  for (int i = 0; i < count; ++i) {
    const int pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      volatile unsigned long spin = 0;
      for (;;) spin = spin + 1;
    }
    if (pid > 0) pids_.push_back(pid);
  }
}

CpuSpinners::~CpuSpinners() {
  for (int pid : pids_) kill(pid, SIGKILL);
  for (int pid : pids_) waitpid(pid, nullptr, 0);
}

}  // namespace bench
