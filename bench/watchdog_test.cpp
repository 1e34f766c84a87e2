// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' bound on their steps: a step that outlives its bound ends
// the benchmark with a line naming it; steps that end in time, each with its
// own bound, let it run on.
#include <gtest/gtest.h>

#include <thread>

#include "support/Watchdog.h"

using namespace std::chrono_literals;

TEST(Watchdog, AStepPastItsBoundEndsTheBenchmarkNamingIt) {
  EXPECT_EXIT(
      {
        bench::Watchdog watchdog("bench_example");
        watchdog.step("the first step", 30s);
        watchdog.step("the server's answer", 1s);
        std::this_thread::sleep_for(60s);
      },
      testing::ExitedWithCode(3), "bench_example: the server's answer did not end within its bound");
}

// A failure is told before the cleanup after it, which may hang in turn.
TEST(Watchdog, AFailureIsToldAtOnceAndItsCleanupHasABound) {
  EXPECT_EXIT(
      {
        bench::Watchdog watchdog("bench_example", 1s);
        watchdog.step("the window", 60s);
        watchdog.failed("the program showed no window");
        std::this_thread::sleep_for(60s);  // a cleanup that hangs
      },
      testing::ExitedWithCode(3),
      "bench_example: the program showed no window\n"
      "bench_example: the cleanup after that failure did not end within its bound");
}

TEST(Watchdog, EachStepHasItsOwnBoundAndDoneEndsTheLast) {
  // Each sleep outlasts the bound of the step before it by a second: a bound
  // that stayed behind would end this test.
  bench::Watchdog watchdog("bench_example");
  watchdog.step("a short step", 2s);
  std::this_thread::sleep_for(100ms);
  watchdog.step("a long step", 60s);  // the short step's bound goes with it
  std::this_thread::sleep_for(3s);
  watchdog.step("another short step", 2s);
  watchdog.done();
  std::this_thread::sleep_for(3s);
  SUCCEED() << "still running: no step outlived its bound";
}
