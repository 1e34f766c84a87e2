// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder's tick counting when the event loop delivers ticks late.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/ManualClock.h"
#include "song/Recorder.h"
#include "song/WorkingFile.h"

namespace {

// A timer whose ticks the test delivers, saying when each was due.
class LateTimer : public platform::Timer {
 public:
  void setInterval(int ms) override { interval_ = ms; }
  int interval() const override { return interval_; }
  void setEnabled(bool on) override { enabled_ = on; }
  bool isEnabled() const override { return enabled_; }
  std::int64_t tickDueMicroseconds() const override { return due_; }
  std::int64_t due_ = 0;

 private:
  int interval_ = 10;
  bool enabled_ = true;
};

TEST(RecorderTicks, TicksDueBeforeTheFirstNoteDoNotCountTowardsIt) {
  QTemporaryDir folder;
  platform::ManualClock clock;
  LateTimer timer;
  song::Recorder recorder(timer, clock);
  recorder.setRecording(true);
  ASSERT_TRUE(recorder.begin(song::workingFilePath(folder.path() + "/"), "a", "b", {}, {}));
  clock.advance(100);
  ASSERT_TRUE(recorder.recordNote(24));
  // Two ticks the busy loop owed from before the strike arrive now.
  timer.due_ = 90'000;
  recorder.tick();
  timer.due_ = 99'000;
  recorder.tick();
  EXPECT_EQ(recorder.ticksSinceLastNote(), 0);
  timer.due_ = 100'000;  // due at the strike itself: counts
  recorder.tick();
  timer.due_ = 110'000;
  recorder.tick();
  EXPECT_EQ(recorder.ticksSinceLastNote(), 2);
}

}  // namespace
