// SPDX-License-Identifier: GPL-3.0-or-later
// The random player's draws: interval, key and holdTicks for given generator numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <set>
#include <vector>

#include "song/RandomDraws.h"
#include "song/TimeSeededUniformSource.h"

namespace {

using namespace song;

// The largest draw a source may give, since draws lie from 0 up to but not including 1.
const float kJustBelowOne = std::nextafter(1.0f, 0.0f);

// Gives the numbers it was handed, in order, and notes every call.
class ScriptedSource : public UniformSource {
 public:
  // The deque is filled in the order given, so the first number is the first one drawn.
  explicit ScriptedSource(std::vector<float> draws) : draws_(draws.begin(), draws.end()) {}
  float next() override {
    calls.push_back("next");
    if (draws_.empty()) {
      // ADD_FAILURE does not stop the test, so a value must still be returned. Together with the
      // check of left() it pins the number of draws exactly.
      ADD_FAILURE() << "more draws taken than given";
      return 0;
    }
    const float r = draws_.front();
    draws_.pop_front();
    return r;
  }
  // Only notes the seed; the scripted numbers go on unchanged, so a reseed cannot disturb a case.
  void reseed(float seconds) override {
    calls.push_back("reseed");
    seeds.push_back(seconds);
  }
  std::size_t left() const { return draws_.size(); }

  std::vector<std::string> calls;
  std::vector<float> seeds;

 private:
  std::deque<float> draws_;
};

TEST(RandomDraws, StepsForGivenDraws) {
  // The cases fit these steps, with ties going to even. r1 * 3 is rounded to a, and r2 * 500 * a,
  // rounded, plus 1 is the interval: 0.3 gives a = 1, and 0.048 * 500 + 1 = 25. r3 * 5 is rounded
  // to b. For b = 0 the key is 36 + r4 * 44 - 22, from 14 to 58; otherwise it is 36 + r4 * 14 - 7,
  // from 29 to 43. With r4 = 0.75 and b = 5 that is 3.5, rounded to 4, so key 40.
  struct Case {
    const char* name;
    float r1, r2, r3, r4;
    std::int32_t interval;
    std::int16_t keyIndex;
    std::int16_t holdTicks;
  } const cases[] = {
      {"a = 0: interval 1, holdTicks 0", 0.0f, 0.999f, 0.5f, 0.5f, 1, 36, 0},
      {"largest interval", kJustBelowOne, kJustBelowOne, 0.5f, 0.5f, 1501, 36, 150},
      {"interval 25: holdTicks 2.5 goes to 2", 0.3f, 0.048f, 0.5f, 0.5f, 25, 36, 2},
      {"interval 15: holdTicks 1.5 goes to 2", 0.3f, 0.028f, 0.5f, 0.5f, 15, 36, 2},
      {"interval 35: holdTicks 3.5 goes to 4", 0.3f, 0.068f, 0.5f, 0.5f, 35, 36, 4},
      {"interval 45: holdTicks 4.5 goes to 4", 0.3f, 0.088f, 0.5f, 0.5f, 45, 36, 4},
      {"a = 1.5 goes to 2", 0.5f, 0.5f, 0.5f, 0.5f, 501, 36, 50},
      // 1/6 in single precision times 3 is exactly 0.5 in single precision
      // (0.50000001 in double): a is 0.
      {"single-precision a", 1.0f / 6.0f, 0.9f, 0.5f, 0.5f, 1, 36, 0},
      {"a = 2.5 goes to 2", 2.5f / 3.0f, 0.5f, 0.5f, 0.5f, 501, 36, 50},
      {"b = 0, lowest key", 0.5f, 0.5f, 0.0f, 0.0f, 501, 14, 50},
      {"b = 0, highest key", 0.5f, 0.5f, 0.0f, kJustBelowOne, 501, 58, 50},
      {"b = 1, lowest key", 0.5f, 0.5f, 0.2f, 0.0f, 501, 29, 50},
      {"b = 1, highest key", 0.5f, 0.5f, 0.2f, kJustBelowOne, 501, 43, 50},
      {"b = 5", 0.5f, 0.5f, kJustBelowOne, 0.75f, 501, 40, 50},
      {"d = -3.5 goes to -4", 0.5f, 0.5f, 0.5f, 0.25f, 501, 32, 50},
      // 0.1 in single precision times 5 is exactly 0.5 in single precision:
      // b is 0, and the wide range gives 0.75 * 44 - 22 = 11.
      {"single-precision b", 0.5f, 0.5f, 0.1f, 0.75f, 501, 47, 50},
  };
  for (const auto& c : cases) {
    ScriptedSource source({c.r1, c.r2, c.r3, c.r4});
    const RandomStep step = drawRandomStep(source, 3600.5f);
    EXPECT_EQ(step.intervalMs, c.interval) << c.name;
    EXPECT_EQ(step.keyIndex, c.keyIndex) << c.name;
    EXPECT_EQ(step.holdTicks, c.holdTicks) << c.name;
    EXPECT_EQ(source.left(), 0u) << c.name;
  }
}

TEST(RandomDraws, ReseedsWithTheTimeBeforeItsFourDraws) {
  ScriptedSource source({0.1f, 0.2f, 0.3f, 0.4f});
  drawRandomStep(source, 43210.25f);
  // The reseed must come first, or the first draws would still depend on the previous seed.
  EXPECT_EQ(source.calls, (std::vector<std::string>{"reseed", "next", "next", "next", "next"}));
  EXPECT_EQ(source.seeds, std::vector<float>{43210.25f});
}

TEST(RandomDraws, NTimeIsTheIntervalInTicksTiesToEven) {
  // A tick is 10 ms. 5 ms is half a tick and goes to 0, 15 ms goes up to 2 and 25 ms down to 2,
  // while 26 ms is past the tie and gives 3.
  const std::pair<std::int32_t, std::int16_t> cases[] = {
      {1, 0}, {4, 0}, {5, 0}, {6, 1}, {15, 2}, {25, 2}, {26, 3}, {500, 50}, {1501, 150},
  };
  for (const auto& [interval, holdTicks] : cases) EXPECT_EQ(holdTicksForInterval(interval), holdTicks) << interval;
}

TEST(TimeSeededUniformSource, DrawsLieInTheUnitIntervalAndCoverIt) {
  TimeSeededUniformSource source;
  float lowest = 1, highest = 0;
  double sum = 0;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) {
    // If reseeding with the same time restarted the same sequence, the loop would see only four
    // different numbers and the checks of range and mean would fail.
    if (i % 4 == 0) source.reseed(1000.0f);  // the same time again and again
    const float r = source.next();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
    sum += r;
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  // The mean of 100000 uniform draws strays by about 0.001, so 0.01 leaves ample room for chance.
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(TimeSeededUniformSource, TicksAtTheSameTimeStillDrawDifferentSteps) {
  TimeSeededUniformSource source;
  std::set<std::int16_t> keys;
  std::set<std::int32_t> intervals;
  for (int tick = 0; tick < 50; ++tick) {
    // The time stays the same for all 50 steps, as when ticks come closer together than the clock
    // can tell apart. The steps must differ all the same, or the player would repeat one note.
    const RandomStep step = drawRandomStep(source, 1000.0f);
    EXPECT_GE(step.keyIndex, 14);
    EXPECT_LE(step.keyIndex, 58);
    EXPECT_GE(step.intervalMs, 1);
    EXPECT_LE(step.intervalMs, 1501);
    keys.insert(step.keyIndex);
    intervals.insert(step.intervalMs);
  }
  // The bounds are set far below what 50 varied steps give, so chance repeats do not fail the
  // test.
  EXPECT_GT(keys.size(), 5u);
  EXPECT_GT(intervals.size(), 10u);
}

TEST(TimeSeededUniformSource, TheTimeOfDayIsInSecondsSinceMidnight) {
  const float seconds = secondsSinceMidnight();
  EXPECT_GE(seconds, 0.0f);
  // A day has 86400 seconds, and midnight itself counts as 0.
  EXPECT_LT(seconds, 86400.0f);
}

}  // namespace
