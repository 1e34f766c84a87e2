// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's state and its writing of the working file: the settings
// block, one record per event, each note's duration patched in when the next
// note comes, and the end record. Time between notes is counted in ticks of
// the instrument's 10 ms clock timer. The instrument runs the record
// button's sequence (song-name prompt, buttons, keyboards) around it.
#include <QString>
#include <cstdint>
#include <functional>

#include "song/SongFileWriter.h"
#include "song/SongRecord.h"

namespace platform {
class Timer;
class TimerFactory;
}

namespace song {

// One keyboard's settings, as the settings block records them.
struct KeyboardSettings {
  std::int32_t transpose = 0;
  std::int16_t velocity = 127;
  std::int16_t instrument = 0;
  std::int16_t baseNote = 36;
  bool autoMute = false;
};

class Recorder {
 public:
  static constexpr std::int16_t kMaxTicks = 300;

  // `tickTimer` is the instrument's 10 ms clock timer from `timers`; a note restarts
  // its interval.
  Recorder(platform::Timer& tickTimer, platform::TimerFactory& timers);

  bool recording() const { return recording_; }
  // Recording wants every tick of the timer, which may rest until then.
  void setRecording(bool on);

  // Rebuilds the working file: header, then the settings block of the upper
  // and the lower keyboard as records 10 to 21.
  bool begin(const QString& path, const QString& songName, const QString& performer,
             const KeyboardSettings& upper, const KeyboardSettings& lower);
  enum class EndOutcome {
    Ended,          // the end record is written and the song is on the disk
    EndNotWritten,  // the end record or the flush failed; the records before it are kept
    PutBack,        // the file had been deleted or replaced meanwhile; the recording is back in its place
    Lost,           // ... and could not be put back
  };
  // Appends the end record and closes the file.
  EndOutcome end();
  // Closes the file without an end record (after a failure).
  void abandon();

  // Adds 1 to the record counter and writes the record there. While no file
  // is open (the song-name panel is up) the count still rises and nothing is
  // written; that is not a failure.
  bool appendRecord(const RecordBytes& record);
  // Gives the previous note its duration and appends this one with "10".
  bool recordNote(std::int16_t key);

  // The clock timer's 10 ms tick; ticks the timer left out while it rested count
  // too. A tick that was due before the last note but comes after it (the
  // event loop was busy at the strike) belongs to the time before that note.
  void tick();

  std::int32_t lastRecordNumber() const { return lastRecordNumber_; }
  std::int32_t lastNoteRecordNumber() const { return lastNoteRecordNumber_; }
  // From begin until the recording's first note.
  bool awaitsFirstNote() const { return lastNoteRecordNumber_ == kNoNoteYet; }
  std::int16_t ticksSinceLastNote() const { return ticksSinceLastNote_; }
  bool fileOpen() const { return writer_.isOpen(); }
  const QString& errorText() const { return writer_.errorText(); }

 private:
  bool write(std::int32_t recordNumber, const RecordBytes& record);
  void count(int ticks);

  platform::Timer& tickTimer_;
  platform::TimerFactory& timers_;
  std::int64_t lastNoteAtUs_ = 0;
  SongFileWriter writer_;
  bool recording_ = false;
  std::int32_t lastRecordNumber_ = 0;
  // 32-bit, so a recording has no 32,767-record limit (the file has none).
  static constexpr std::int32_t kNoNoteYet = -1;
  std::int32_t lastNoteRecordNumber_ = 0;
  std::int16_t lastNoteKey_ = 0;
  std::int16_t ticksSinceLastNote_ = 0;
};

}  // namespace song
