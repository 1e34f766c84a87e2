// SPDX-License-Identifier: GPL-3.0-or-later
#include "song/Recorder.h"

#include <algorithm>

#include "platform/Timer.h"
#include "song/WorkingFile.h"

namespace song {

Recorder::Recorder(platform::Timer& tickTimer, platform::TimerFactory& timers)
    : tickTimer_(tickTimer), timers_(timers) {}

void Recorder::setRecording(bool on) {
  recording_ = on;
  if (!on) return;
  tickTimer_.resumeTicks();
  count(tickTimer_.takeTicksLeftOut());
}

void Recorder::tick() {
  const int leftOut = tickTimer_.takeTicksLeftOut();
  // A tick owed from before the last note (the loop was busy at the strike)
  // belongs to the time before it.
  if (tickTimer_.tickDueMicroseconds() < lastNoteAtUs_) return;
  count(1 + leftOut);
}

void Recorder::count(int ticks) {
  ticksSinceLastNote_ = static_cast<std::int16_t>(std::min<int>(ticksSinceLastNote_ + ticks, kMaxTicks));
}

bool Recorder::write(std::int32_t recordNumber, const RecordBytes& record) {
  if (!writer_.isOpen()) return true;
  return writer_.writeRecord(recordNumber, record);
}

bool Recorder::begin(const QString& path, const QString& songName, const QString& performer,
                     const KeyboardSettings& upper, const KeyboardSettings& lower) {
  writer_.close();
  if (!writer_.create(path, songName, performer)) return false;
  lastRecordNumber_ = kFirstRecordNumber - 1;
  bool ok = true;
  for (const auto& [keyboard, settings] : {std::pair{KeyboardId::Upper, upper}, std::pair{KeyboardId::Lower, lower}}) {
    ok = ok && appendRecord(keyboardSwitchRecord(keyboard));
    ok = ok && appendRecord(transposeRecord(settings.transpose));
    ok = ok && appendRecord(velocityRecord(settings.velocity));
    ok = ok && appendRecord(instrumentRecord(settings.instrument));
    ok = ok && appendRecord(baseNoteRecord(settings.baseNote));
    ok = ok && appendRecord(autoMuteRecord(settings.autoMute));
  }
  lastNoteRecordNumber_ = kNoNoteYet;
  return ok;
}

Recorder::EndOutcome Recorder::end() {
  EndOutcome outcome = appendRecord(endRecord()) ? EndOutcome::Ended : EndOutcome::EndNotWritten;
  // The user plays the working file next: a recording that was cut off from
  // it by a delete or replace goes back there rather than vanish on close.
  if (writer_.isOpen() && !writer_.isAtItsPath())
    outcome = writer_.putBackAtItsPath() ? EndOutcome::PutBack : EndOutcome::Lost;
  if (!writer_.close() && outcome == EndOutcome::Ended) outcome = EndOutcome::EndNotWritten;
  return outcome;
}

void Recorder::abandon() { writer_.close(); }

bool Recorder::appendRecord(const RecordBytes& record) {
  ++lastRecordNumber_;
  return write(lastRecordNumber_, record);
}

bool Recorder::recordNote(std::int16_t key) {
  if (!recording_) return true;
  bool ok = true;
  if (lastNoteRecordNumber_ > 0) {
    tickTimer_.setEnabled(false);
    ok = write(lastNoteRecordNumber_, noteRecord(lastNoteKey_, ticksSinceLastNote_));
  }
  ++lastRecordNumber_;
  // Off in the patch and on here restarts the tick interval at this note.
  tickTimer_.setEnabled(true);
  ok = write(lastRecordNumber_, noteRecord(key, 10)) && ok;
  ticksSinceLastNote_ = 0;
  lastNoteAtUs_ = timers_.nowMicroseconds();
  lastNoteRecordNumber_ = lastRecordNumber_;
  lastNoteKey_ = key;
  return ok;
}

}  // namespace song
