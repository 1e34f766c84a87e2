// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player engine: on each 10 ms tick whose wait has run out it reads on
// from where it stopped, applies command records at once and collects notes
// into a batch up to the first note that does not sound with the next one,
// plays the batch, then waits that note's duration in ticks.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "song/SongFileReader.h"

namespace platform {
class Timer;
}

namespace song {

// What the player acts on: the instrument, with its keyboards and panel.
class PlaybackTarget {
 public:
  virtual ~PlaybackTarget() = default;
  // "@TonD": 1 or 2 makes that keyboard active; anything else does nothing.
  virtual void switchKeyboard(std::int16_t keyboard) = 0;
  // A setting record, applied to the active keyboard (only while unlocked).
  // False when it cannot be applied (a list without that entry): the
  // playback then ends.
  virtual bool applySetting(const SongRecord& record) = 0;
  // playKey(key, holdTicks) on the active keyboard.
  virtual void playNote(std::int16_t key, std::int16_t holdTicks) = 0;
  // The playback ended by itself (end record, end of the file, a failure).
  virtual void playbackEnded() = 0;
};

class Player {
 public:
  static constexpr std::size_t kMaxBatch = 65;
  // Command records read in one step at most. A song holds a few between two
  // notes; a file that is not a song may hold millions, which would freeze
  // the window for seconds inside one tick (about 2.5 us a record). A step
  // that reaches the limit ends as if its last note had duration 0 and the
  // next tick reads on.
  static constexpr int kMaxCommandsPerStep = 2048;

  // `engineTimer` is the instrument's 10 ms player timer, off at start.
  Player(platform::Timer& engineTimer, PlaybackTarget& target);

  // Starts (or restarts, from record 10) playing the file, made empty when
  // missing if `createIfMissing`. False, with nothing changed, when the file
  // can be neither opened nor created.
  bool start(const QString& path, bool createIfMissing = true);
  // Stops: timer off, file closed. Batch wait and wait counter stay.
  void stop();
  bool playing() const { return reader_ && reader_->isOpen(); }

  void tick();

  bool locked() const { return locked_; }
  void setLocked(bool locked) { locked_ = locked; }
  std::int16_t batchTicks() const { return batchTicks_; }
  std::int16_t ticksWaited() const { return ticksWaited_; }
  std::int32_t nextRecordNumber() const { return nextRecordNumber_; }

 private:
  void endPlayback();

  platform::Timer& timer_;
  PlaybackTarget& target_;
  std::unique_ptr<SongFileReader> reader_;
  bool locked_ = false;
  std::int16_t batchTicks_ = 0;
  std::int16_t ticksWaited_ = 0;
  std::int32_t nextRecordNumber_ = 0;
  std::vector<std::int16_t> batch_;
};

}  // namespace song
