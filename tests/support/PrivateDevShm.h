// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A /dev/shm of this process's own. JACK keeps the machine's list of servers
// (at most eight), their sockets and their metadata there: a test server in
// the shared /dev/shm could fail for the servers of others, or leave its
// entry behind for them when it is killed. In a mount namespace of its own
// with an empty tmpfs on /dev/shm, a test's server, its clients and the
// program it starts see only each other, and test programs need not take
// turns. Getting there needs root (CAP_SYS_ADMIN).
#include <QString>

namespace testsupport {

// Moves this process into a mount namespace of its own with a fresh tmpfs
// on /dev/shm; what it starts afterwards shares them. Call it first thing in
// main(), while the process has one thread: the kernel refuses a process
// with more. Returns why it could not ("" when it did); the same answer on
// every later call.
QString enterPrivateDevShm();

// Why this process has no /dev/shm of its own ("" once enterPrivateDevShm succeeded).
QString privateDevShmProblem();

}  // namespace testsupport
