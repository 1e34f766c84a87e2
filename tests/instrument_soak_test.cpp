// SPDX-License-Identifier: GPL-3.0-or-later
// Two hours of use on virtual time: the random player on, the computer
// keyboard played on both keyboards, recordings started and stopped, and
// each recording played back. Every recording must read back with exactly
// the notes that were struck while it ran (keys, keyboards, durations), its
// playback must strike them again with the recorded gaps, no note may be
// left sounding at the end, and the heap must not grow once warmed up.
//
// TASTIVA_SOAK_SEED=n picks another reproducible run; TASTIVA_SOAK_MINUTES
// another length.
#include <QCoreApplication>
#include <QPixmapCache>
#include <gtest/gtest.h>
#include <numeric>
#include <random>

#include "support/HeapInUse.h"
#include "support/SongBytes.h"
#include "support/SoundingNotes.h"
#include "support/InstrumentRig.h"

using instrument::Instrument;
using instrument::Button;

namespace {

using testsupport::SoundingNotes;

struct Strike {
  int channel;  // 0: the lower keyboard, 1: the upper keyboard
  int key;
  std::int64_t ms;
};

struct NoteRecord {
  int keyboard;  // from the nearest "@TonD" before it
  int key;
  int duration;
};

// The note records of a song, and whether it ends with the end record.
std::vector<NoteRecord> noteRecordsOf(const QByteArray& file, bool& ended) {
  std::vector<NoteRecord> notes;
  int keyboard = 0;
  ended = false;
  for (qsizetype at = 108; at + 12 <= file.size(); at += 12) {
    const QByteArray head = file.mid(at + 2, 5).trimmed();
    const QByteArray value = file.mid(at + 7, 5).trimmed();
    ended = head == "@END";
    if (head == "@TonD") keyboard = value.toInt();
    if (!head.startsWith('@')) notes.push_back({keyboard, head.toInt(), value.toInt()});
  }
  return notes;
}

// Main-block codes play the lower keyboard, keypad codes the upper one (their computer-key blocks).
constexpr int kLowerCodes[] = {16, 17, 18, 19, 20, 30, 31, 32, 33, 34, 44, 45, 46, 47, 2, 3, 4};
constexpr int kUpperCodes[] = {71, 72, 73, 75, 76, 77, 79, 80, 81, 82, 200, 203, 205, 208};

class Soak {
 public:
  explicit Soak(std::uint32_t seed) : random_(seed) {
    rig_.show();
    drain();
    w_.clickButton(Button::Random);  // the random player on
  }

  std::int64_t now() const { return rig_.clock.nowMilliseconds(); }
  Instrument& instrument() { return w_; }
  InstrumentRig& rig() { return rig_; }
  const SoundingNotes& sounding() const { return sounding_; }

  // Virtual time passes a millisecond at a time, so every note-on is heard
  // at the moment it goes out.
  void pass(std::int64_t ms) {
    for (std::int64_t i = 0; i < ms; ++i) {
      if (rig_.random.draws.size() < 8)
        for (int n = 0; n < 32; ++n) rig_.random.draws.push_back(std::uniform_real_distribution<float>(0, 1)(random_));
      rig_.advance(1);
      drain();
      // What the program's event loop does between ticks: repaints and the
      // other posted events, which would otherwise pile up. Repaints merge,
      // so running them every few seconds paints what changed meanwhile.
      if (now() % 5000 == 0) QCoreApplication::processEvents();
    }
  }

  // A key of the computer keyboard held for a while, then a pause.
  void playAKey() {
    const bool lower = pick(0, 1) == 0;
    const int code = lower ? kLowerCodes[pick(0, std::size(kLowerCodes) - 1)]
                           : kUpperCodes[pick(0, std::size(kUpperCodes) - 1)];
    rig_.keys.press(code);
    pass(pick(20, 250));
    rig_.keys.release(code);
    // Mostly a phrase; now and then a pause beyond the 3 s a duration holds.
    pass(pick(0, 100) < 5 ? pick(3000, 6000) : pick(0, 900));
  }

  // Records a performance; returns the strikes heard while it ran.
  std::vector<Strike> record(int keys) {
    w_.clickButton(Button::Record);
    w_.recording().confirmSongName({});
    heard_.clear();
    for (int i = 0; i < keys; ++i) playAKey();
    w_.clickButton(Button::Record);
    return std::exchange(heard_, {});
  }

  // Plays the working file to its end with the random player off, so that
  // every note heard is the song's; within `limitMs`.
  std::vector<Strike> playBack(std::int64_t limitMs) {
    w_.clickButton(Button::Random);
    heard_.clear();
    w_.clickButton(Button::Play);
    const std::int64_t until = now() + limitMs;
    while (w_.playback().player().playing() && now() < until) pass(10);
    w_.clickButton(Button::Random);
    return std::exchange(heard_, {});
  }

  void idle() { pass(pick(1000, 20000)); }

  // Ends what runs and lets the release time pass.
  void finish() {
    if (w_.randomPlayer().isOn()) w_.clickButton(Button::Random);
    rig_.keys.releaseAll();
    pass(1500);
  }

  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

 private:
  void drain() {
    for (const midi::Message& m : rig_.midi.sent) {
      sounding_.feed(m);
      if (m.startsNote()) heard_.push_back({m.channel(), m.note() - 36, now()});
    }
    rig_.midi.sent.clear();
  }

  InstrumentRig rig_;
  Instrument& w_ = rig_.instrument();
  std::mt19937 random_;
  SoundingNotes sounding_;
  std::vector<Strike> heard_;
};

int environmentNumber(const char* name, int fallback) {
  bool ok = false;
  const int n = qgetenv(name).toInt(&ok);
  return ok ? n : fallback;
}

TEST(Soak, TwoHoursOfRecordingAndPlayingBackKeepEveryNoteAndNoMemory) {
  const auto seed = static_cast<std::uint32_t>(environmentNumber("TASTIVA_SOAK_SEED", 1));
  const std::int64_t length = environmentNumber("TASTIVA_SOAK_MINUTES", 120) * 60'000LL;
  const std::int64_t warmUp = 10 * 60'000;
  // The style keeps a picture of every look of a list it has painted, each
  // new palette a new look, in Qt's pixmap cache up to its limit (10 MB):
  // memory that stops growing there and is not ours. Without that cache
  // whatever else grows shows.
  QPixmapCache::setCacheLimit(0);
  Soak soak(seed);
  int recordings = 0;
  std::size_t notesRecorded = 0;
  std::vector<std::size_t> heap;  // at the end of each cycle after the warm-up

  while (soak.now() < length) {
    const std::vector<Strike> struck = soak.record(soak.pick(0, 40));
    ++recordings;
    SCOPED_TRACE("recording " + std::to_string(recordings) + " at " + std::to_string(soak.now()) + " ms, seed " +
                 std::to_string(seed));
    bool ended = false;
    const std::vector<NoteRecord> notes =
        noteRecordsOf(testsupport::fileContents(soak.instrument().library().workingFile()), ended);
    ASSERT_TRUE(ended);
    ASSERT_EQ(notes.size(), struck.size());
    std::int64_t songMs = 0;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      ASSERT_EQ(notes[i].key, struck[i].key) << "note " << i;
      ASSERT_EQ(notes[i].keyboard, struck[i].channel + 1) << "note " << i;
      if (i + 1 == notes.size()) {
        ASSERT_EQ(notes[i].duration, 10);
      } else {
        // Ticks of 10 ms from strike to strike, counted up to 300; which
        // side of a tick a strike falls on moves it by one.
        const std::int64_t ticks = std::min<std::int64_t>((struck[i + 1].ms - struck[i].ms) / 10, 300);
        ASSERT_NEAR(notes[i].duration, ticks, 1) << "note " << i;
      }
      songMs += notes[i].duration * 10;
    }
    notesRecorded += notes.size();

    const std::vector<Strike> played = soak.playBack(songMs + 1000);
    ASSERT_FALSE(soak.instrument().playback().player().playing());
    ASSERT_EQ(played.size(), notes.size());
    for (std::size_t i = 0; i < played.size(); ++i) {
      ASSERT_EQ(played[i].key, notes[i].key) << "played note " << i;
      if (i > 0) {
        ASSERT_EQ(played[i].ms - played[i - 1].ms, notes[i - 1].duration * 10) << "played note " << i;
      }
    }
    soak.idle();
    ASSERT_TRUE(soak.rig().told.empty()) << soak.rig().told.front().toStdString();

    if (soak.now() >= warmUp) {
      heap.push_back(testsupport::heapInUse());
    }
  }
  soak.finish();
  EXPECT_FALSE(soak.sounding().any()) << soak.sounding().describe();

  ASSERT_GE(heap.size(), 20u);
  // Checkpoints wander by some ten kilobytes as buffers come and go; a leak
  // of a few bytes a note would add a hundred kilobytes from the first ten
  // to the last ten.
  auto average = [](auto from, auto to) { return std::accumulate(from, to, 0.0) / double(to - from); };
  const double first = average(heap.begin(), heap.begin() + 10);
  const double last = average(heap.end() - 10, heap.end());
  const std::size_t highest = *std::max_element(heap.begin(), heap.end());
  std::printf("%d recordings, %zu notes recorded and played back, %lld note-ons in %lld min of virtual time; "
              "heap over %zu checkpoints after the warm-up: first ten %.0f bytes, last ten %.0f, highest %zu\n",
              recordings, notesRecorded, static_cast<long long>(soak.sounding().noteOns()),
              static_cast<long long>(soak.now() / 60'000), heap.size(), first, last, highest);
  EXPECT_LT(last - first, 16 * 1024) << "the heap grows";
  EXPECT_LT(double(highest) - first, 64 * 1024) << "the heap grows";
}

}  // namespace
