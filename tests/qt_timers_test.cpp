// SPDX-License-Identifier: GPL-3.0-or-later
// The program's Qt timers in real time.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>

#include "platform/QtTimerFactory.h"

// A timer that switches itself off and on in its tick (as the player does)
// must not fire a burst of catch-up ticks after the event loop stalled for
// longer than its resynchronisation limit.
TEST(QtTimers, ASelfRestartingTimerDoesNotBurstAfterALongStall) {
  auto timer = platform::programTimers().createTimer(10);
  int ticks = 0;
  bool stalled = false;
  QElapsedTimer sinceStall;
  int ticksSoonAfterStall = 0;
  timer->setTickHandler([&] {
    timer->setEnabled(false);
    ++ticks;
    if (!stalled) {
      stalled = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      sinceStall.start();
    } else if (sinceStall.elapsed() < 100) {
      ++ticksSoonAfterStall;
    }
    timer->setEnabled(true);
  });
  timer->setEnabled(true);
  QElapsedTimer wall;
  wall.start();
  while (wall.elapsed() < 1800) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_TRUE(stalled);
  // About 10 ticks fit in 100 ms; a burst would deliver the missed 150.
  EXPECT_LE(ticksSoonAfterStall, 12);
  EXPECT_GE(ticks, 10);
}
