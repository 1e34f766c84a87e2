// SPDX-License-Identifier: GPL-3.0-or-later
// The manual clock that drives every timer in tests, and the stored-value bag.
#include <gtest/gtest.h>

#include <QTime>
#include <string>

#include "platform/ManualClock.h"
#include "platform/PropertyBag.h"
#include "platform/SecondTicker.h"

using platform::ManualClock;

TEST(ManualClock, FiresDueTicksInTimeOrderThenCreationOrder) {
  ManualClock clock;
  std::string log;
  auto a = clock.createTimer(10);
  auto b = clock.createTimer(4);
  auto c = clock.createTimer(10);
  a->setTickHandler([&] { log += "a" + std::to_string(clock.nowMilliseconds()) + " "; });
  b->setTickHandler([&] { log += "b" + std::to_string(clock.nowMilliseconds()) + " "; });
  c->setTickHandler([&] { log += "c" + std::to_string(clock.nowMilliseconds()) + " "; });
  c->setEnabled(true);
  a->setEnabled(true);
  b->setEnabled(true);
  clock.advance(20);
  EXPECT_EQ(log, "b4 b8 a10 c10 b12 b16 a20 b20 c20 ");
  EXPECT_EQ(clock.nowMilliseconds(), 20);
}

TEST(ManualClock, OffAndOnRestartsTheIntervalAndZeroDeliversNothing) {
  ManualClock clock;
  int ticks = 0;
  auto t = clock.createTimer(10);
  t->setTickHandler([&] { ++ticks; });
  t->setEnabled(true);
  clock.advance(7);
  t->setEnabled(false);
  t->setEnabled(true);  // restarts: next tick at 17
  clock.advance(9);
  EXPECT_EQ(ticks, 0);
  clock.advance(1);
  EXPECT_EQ(ticks, 1);
  t->setEnabled(true);  // already on: no restart, next tick at 27
  clock.advance(10);
  EXPECT_EQ(ticks, 2);
  t->setInterval(0);
  clock.advance(1000);
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(t->isEnabled());
}

TEST(ManualClock, ATickThatRestartsItselfKeepsItsRhythm) {
  ManualClock clock;
  std::string log;
  auto t = clock.createTimer(10);
  t->setTickHandler([&] {
    t->setEnabled(false);
    log += std::to_string(clock.nowMilliseconds()) + " ";
    t->setEnabled(true);
  });
  t->setEnabled(true);
  clock.advance(35);
  EXPECT_EQ(log, "10 20 30 ");
}

TEST(ManualClock, ASuspendedTimerResumesOnItsRhythm) {
  ManualClock clock;
  std::string log;
  auto t = clock.createTimer(5);
  t->setTickHandler([&] {
    log += std::to_string(clock.nowMilliseconds()) + " ";
    if (clock.nowMilliseconds() == 10) t->suspendTicks();  // from inside its own tick
  });
  t->setEnabled(true);
  clock.advance(30);
  EXPECT_EQ(log, "5 10 ");
  EXPECT_TRUE(t->isEnabled());
  t->resumeTicks();  // at 30: the tick due now would have run already
  clock.advance(7);
  EXPECT_EQ(log, "5 10 35 ");
  t->suspendTicks();
  clock.advance(6);  // 43
  t->resumeTicks();
  t->resumeTicks();  // twice is once
  clock.advance(10);
  EXPECT_EQ(log, "5 10 35 45 50 ");
  // Off and on ends a suspension with a fresh interval.
  t->suspendTicks();
  t->setEnabled(false);
  t->setEnabled(true);  // at 53
  clock.advance(5);
  EXPECT_EQ(log, "5 10 35 45 50 58 ");
  // A timer that is off cannot be suspended into ticking.
  t->setEnabled(false);
  t->suspendTicks();
  t->resumeTicks();
  clock.advance(20);
  EXPECT_EQ(log, "5 10 35 45 50 58 ");
}

TEST(ManualClock, ASuspensionUntilATimeEndsByItselfOrEarlierOnResume) {
  ManualClock clock;
  std::string log;
  auto t = clock.createTimer(10);
  t->setTickHandler([&] {
    log += std::to_string(clock.nowMilliseconds()) + "+" + std::to_string(t->takeTicksLeftOut()) + " ";
    if (clock.nowMilliseconds() == 10) t->suspendTicksUntil(95'000);
    if (clock.nowMilliseconds() == 100) t->suspendTicksUntil(500'000);
  });
  t->setEnabled(true);
  clock.advance(143);
  // 20 to 90 were left out; the suspension ended with the tick due at 100.
  EXPECT_EQ(log, "10+0 100+8 ");
  EXPECT_EQ(t->takeTicksLeftOut(), 4) << "110 to 140 went by";
  t->resumeTicks();  // long before 500
  clock.advance(17);
  EXPECT_EQ(log, "10+0 100+8 150+0 160+0 ");
}

TEST(PropertyBag, DefaultsAreNotStoredAndMissingValuesReadAsDefault) {
  platform::PropertyBag bag;
  bag.setValue("BaseNote", 36, 36);
  EXPECT_FALSE(bag.contains("BaseNote"));
  EXPECT_EQ(bag.value("BaseNote", 36).toInt(), 36);
  bag.setValue("BaseNote", 80, 36);
  EXPECT_EQ(bag.value("BaseNote", 36).toInt(), 80);
  bag.setValue("BaseNote", 36, 36);  // back to the default: removed again
  EXPECT_TRUE(bag.isEmpty());
}

// The program's second ticker: its listeners hear each new second of the
// time of day, in the order they were added, within one 10 ms tick after it
// begins (however the time of day stands against the timers' clock), and
// never the second it was made in.
TEST(SecondTicker, TellsEachNewSecondOnceSoonAfterItBegins) {
  ManualClock clock;
  // The day stands 400 ms into a second when the clock starts.
  platform::SecondTicker seconds(clock, [&] { return QTime(8, 0, 0, 400).addMSecs(int(clock.nowMilliseconds())); });
  std::string heard;
  for (const char* who : {"look", "clock"})
    seconds.addListener([&, who](QTime now) {
      heard += std::string(who) + "@" + std::to_string(clock.nowMilliseconds()) + "=" +
               now.toString("ss.zzz").toStdString() + " ";
    });
  clock.advance(2650);
  EXPECT_EQ(heard, "look@600=01.000 clock@600=01.000 look@1600=02.000 clock@1600=02.000 look@2600=03.000 "
                   "clock@2600=03.000 ");
}
