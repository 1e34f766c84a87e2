// SPDX-License-Identifier: GPL-3.0-or-later
// The player on the program's own timers, in real time: a tick that takes
// long (here a handler that works 6 ms inside every 10 ms tick) must not
// stretch the song, because the player switches its timer off and on in
// each tick and the timer then restarts from that tick's deadline.
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/MonotonicClock.h"
#include "platform/QtTimerFactory.h"
#include "song/Player.h"
#include "song/WorkingFile.h"
#include "support/AddressSanitizer.h"
#include "support/SongBytes.h"

namespace {

using namespace testsupport;

class SlowTarget : public song::PlaybackTarget {
 public:
  explicit SlowTarget(QEventLoop& loop) : loop_(loop) {}
  std::vector<std::int64_t> noteTimes;  // microseconds
  bool ended = false;

  void switchKeyboard(std::int16_t) override {}
  bool applySetting(const song::SongRecord&) override { return true; }
  void playNote(std::int16_t, std::int16_t) override {
    const std::int64_t now = platform::monotonicMicroseconds();
    noteTimes.push_back(now);
    // Work that takes most of a tick, as a slow synthesiser call might.
    while (platform::monotonicMicroseconds() - now < 6000) {
    }
  }
  void playbackEnded() override {
    ended = true;
    loop_.quit();
  }

 private:
  QEventLoop& loop_;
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
  SlowTarget target(loop);
  auto timer = platform::programTimers().createTimer(10);
  song::Player player(*timer, target);
  timer->setTickHandler([&] { player.tick(); });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(5000);

  const std::int64_t start = platform::monotonicMicroseconds();
  ASSERT_TRUE(player.start(path));
  loop.exec();

  ASSERT_TRUE(target.ended);
  ASSERT_EQ(target.noteTimes.size(), std::size_t(kNotes));
  // Note k is due on tick k + 1. A timer that restarted after each slow
  // tick would put the last note 29 * 6 ms = 174 ms later than this.
  // Ticks wake at the nearest millisecond, so up to half of one early.
  const double lastMs = (target.noteTimes.back() - start) / 1000.0;
  EXPECT_GE(lastMs, kNotes * 10.0 - 0.5);
  // The sanitizers' build is too slow for the bound to tell a stretched
  // song from a slow program: there it is printed.
  if (testsupport::kUnderAddressSanitizer)
    std::printf("the last note came %.1f ms after the start (not judged under the sanitizers)\n", lastMs);
  else
    EXPECT_LT(lastMs, kNotes * 10.0 + 60);
  for (int k = 0; k < kNotes; ++k)
    EXPECT_GE((target.noteTimes[k] - start) / 1000.0, (k + 1) * 10.0 - 0.5) << k;
}

}  // namespace
