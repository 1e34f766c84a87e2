// SPDX-License-Identifier: GPL-3.0-or-later
// The player on the program's own timers, in real time: a tick that takes
// long (here a handler that works 3 ms inside every 10 ms tick) must not
// stretch the song, because the player switches its timer off and on in
// each tick and the timer then restarts from that tick's deadline. The work
// is a third of a core, which a machine with every core busy still gives the
// test (twice that, it does not: every tick then waits behind the busy
// programs, and the song stretches on any timer).
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

#include "platform/MonotonicClock.h"
#include "platform/QtTimerFactory.h"
#include "song/Player.h"
#include "song/WorkingFile.h"
#include "support/SongBytes.h"
#include "support/WakeUpLateness.h"

namespace {

using namespace testsupport;

class SlowTarget : public song::PlaybackTarget {
 public:
  SlowTarget(QEventLoop& loop, const platform::Timer& timer) : loop_(loop), timer_(timer) {}
  std::vector<std::int64_t> noteTimes;  // microseconds
  std::vector<std::int64_t> tickDueTimes;  // of each note's tick
  bool ended = false;

  void switchKeyboard(std::int16_t) override {}
  bool applySetting(const song::SongRecord&) override { return true; }
  void playNote(std::int16_t, std::int16_t) override {
    const std::int64_t now = platform::monotonicMicroseconds();
    noteTimes.push_back(now);
    tickDueTimes.push_back(timer_.tickDueMicroseconds());
    // Work that takes a good part of a tick, as a slow synthesiser call might.
    while (platform::monotonicMicroseconds() - now < 3000) {
    }
  }
  void playbackEnded() override {
    ended = true;
    loop_.quit();
  }

 private:
  QEventLoop& loop_;
  const platform::Timer& timer_;
};

TEST(PlayerRealTime, SlowTicksDoNotStretchTheSong) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = song::workingFilePath(folder.path() + "/");
  constexpr int kNotes = 30;
  std::vector<RecordText> records{{"@TonD", "1"}};
  for (int i = 0; i < kNotes; ++i) records.push_back({"24", "1"});  // one note every tick
  records.push_back({"@END", "0"});
  ASSERT_TRUE(writeFile(path, songFile(freePlayHeader(), records)));

  QEventLoop loop;
  auto timer = platform::programTimers().createTimer(10);
  SlowTarget target(loop, *timer);
  song::Player player(*timer, target);
  timer->setTickHandler([&] { player.tick(); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(5000);

  // Beside a machine whose every core is busy, the test may get less than the
  // third of a core its ticks need (a median gap of 12.9 ms once, beside
  // stress-ng and the suite): the machine's own lateness, measured meanwhile,
  // is allowed on top of the median's bound.
  const WakeUpLateness lateness;
  const std::int64_t start = platform::monotonicMicroseconds();
  ASSERT_TRUE(player.start(path));
  loop.exec();

  ASSERT_TRUE(target.ended);
  ASSERT_EQ(target.noteTimes.size(), std::size_t(kNotes));
  // Note k is due on tick k + 1: the ticks stand for deadlines exactly 10 ms
  // apart, however late each one came.
  for (int k = 1; k < kNotes; ++k)
    EXPECT_EQ(target.tickDueTimes[k] - target.tickDueTimes[0], k * 10'000) << k;
  // And they come on time: a timer that restarted after each slow tick
  // would put every note at least 10 + 3 ms after the one before; on
  // deadlines the gaps are 10 ms, and a tick that a busy machine wakes late
  // is followed by a shorter gap that catches up. So the median gap tells
  // a stretched song from a late one; the end of the song is printed.
  const double lastMs = (target.noteTimes.back() - start) / 1000.0;
  EXPECT_GE(lastMs, kNotes * 10.0 - 0.5);
  std::vector<double> gapsMs;
  for (int k = 1; k < kNotes; ++k) gapsMs.push_back((target.noteTimes[k] - target.noteTimes[k - 1]) / 1000.0);
  std::nth_element(gapsMs.begin(), gapsMs.begin() + gapsMs.size() / 2, gapsMs.end());
  const double medianGapMs = gapsMs[gapsMs.size() / 2];
  const double boundMs = 12.0 + lateness.worstMicroseconds() / 1000.0;
  std::printf("the last note came %.1f ms after the start; the median gap was %.2f ms (bound %.2f ms)\n", lastMs,
              medianGapMs, boundMs);
  EXPECT_LT(medianGapMs, boundMs);
  for (int k = 0; k < kNotes; ++k)
    EXPECT_GE((target.noteTimes[k] - start) / 1000.0, (k + 1) * 10.0 - 0.5) << k;
}

}  // namespace
