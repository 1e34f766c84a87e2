// SPDX-License-Identifier: GPL-3.0-or-later
#include "MachineLoad.h"

#include <unistd.h>

#include <sstream>

#include "ChildProgram.h"

namespace bench {

// Copies the first three fields of /proc/loadavg as text, keeping the kernel's own decimals, and
// adds the count of online processors.
std::string machineLoad() {
  std::istringstream in(readWholeFile("/proc/loadavg"));
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return "load " + one + " " + five + " " + fifteen + ", " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) +
         " processors";
}

}  // namespace bench
