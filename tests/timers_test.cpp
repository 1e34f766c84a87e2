// The manual clock that drives every timer in tests, and the stored-value bag.
#include <gtest/gtest.h>

#include <string>

#include "platform/ManualClock.h"
#include "platform/PropertyBag.h"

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

TEST(PropertyBag, DefaultsAreNotStoredAndMissingValuesReadAsDefault) {
  platform::PropertyBag bag;
  bag.writeProperty("Pitch", 36, 36);
  EXPECT_FALSE(bag.isStored("Pitch"));
  EXPECT_EQ(bag.readProperty("Pitch", 36).toInt(), 36);
  bag.writeProperty("Pitch", 80, 36);
  EXPECT_EQ(bag.readProperty("Pitch", 36).toInt(), 80);
  bag.writeProperty("Pitch", 36, 36);  // back to the default: removed again
  EXPECT_TRUE(bag.isEmpty());
}
