// SPDX-License-Identifier: GPL-3.0-or-later
#include "song/Player.h"

#include "platform/Timer.h"
#include "song/WorkingFile.h"

namespace song {

Player::Player(platform::Timer& engineTimer, PlaybackTarget& target)
    : timer_(engineTimer), target_(target) {
  batch_.reserve(kMaxBatch);
}

bool Player::start(const QString& path, bool createIfMissing) {
  // The new file is opened before the old one is let go, so a failed start
  // leaves a running playback as it was.
  auto reader = std::make_unique<SongFileReader>();
  if (!reader->open(path, createIfMissing)) return false;
  reader_ = std::move(reader);
  nextRecordNumber_ = kFirstRecordNumber;
  timer_.setEnabled(true);
  return true;
}

void Player::stop() {
  timer_.setEnabled(false);
  reader_.reset();
}

void Player::endPlayback() {
  stop();
  target_.playbackEnded();
}

void Player::tick() {
  if (!reader_) return;
  if (ticksWaited_ >= batchTicks_) {
    batch_.clear();
    std::int16_t duration = 0;  // of the record read last: a note's, or a command's value
    bool command = false;
    int commands = 0;
    do {
      const RecordReading reading = reader_->readRecord(nextRecordNumber_);
      // The end of the file ends the song as an end record does; a number
      // out of range or a failed read ends it too.
      if (reading.outcome != ReadOutcome::Record) return endPlayback();
      const SongRecord& record = reading.record;
      duration = record.number;
      command = record.isCommand();
      switch (record.kind) {
        case RecordKind::End: return endPlayback();
        case RecordKind::KeyboardSwitch: target_.switchKeyboard(duration); break;
        case RecordKind::Note: batch_.push_back(record.keyIndex); break;
        case RecordKind::UnknownCommand: break;
        default:
          if (!locked_ && !target_.applySetting(record)) return endPlayback();
          break;
      }
      ++nextRecordNumber_;
      if (command && ++commands == kMaxCommandsPerStep) {
        duration = 0;
        break;
      }
    } while (batch_.size() < kMaxBatch && (duration == 0 || command));

    timer_.setEnabled(false);
    batchTicks_ = duration;
    for (std::int16_t key : batch_) target_.playNote(key, batchTicks_);
    ticksWaited_ = 0;
  }
  ++ticksWaited_;
  timer_.setEnabled(true);
}

}  // namespace song
