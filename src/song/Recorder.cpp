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
  tickCounter_ = static_cast<std::int16_t>(std::min<int>(tickCounter_ + ticks, kMaxTicks));
}

bool Recorder::write(std::int32_t recordNumber, const RecordBytes& record) {
  if (!writer_.isOpen()) return true;
  return writer_.writeRecord(recordNumber, record);
}

bool Recorder::begin(const QString& path, const QString& songName, const QString& performer,
                     const KeyboardSettings& upper, const KeyboardSettings& lower) {
  writer_.close();
  if (!writer_.create(path, songName, performer)) return false;
  recordCounter_ = kFirstRecordNumber - 1;
  bool ok = true;
  for (const auto& [keyboard, settings] : {std::pair{2, upper}, std::pair{1, lower}}) {
    ok = ok && appendRecord(keyboardSwitchRecord(keyboard));
    ok = ok && appendRecord(toneRecord(settings.tone));
    ok = ok && appendRecord(intensityRecord(settings.intensity));
    ok = ok && appendRecord(instrumentRecord(settings.instrument));
    ok = ok && appendRecord(pitchRecord(settings.pitch));
    ok = ok && appendRecord(silencerRecord(settings.silencer));
  }
  lastNoteMarker_ = -1;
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
  ++recordCounter_;
  return write(recordCounter_, record);
}

bool Recorder::RecordNote(std::int16_t key) {
  if (!recording_) return true;
  bool ok = true;
  if (lastNoteMarker_ > 0) {
    tickTimer_.setEnabled(false);
    ok = write(lastNoteMarker_, noteRecord(lastNoteKey_, tickCounter_));
  }
  ++recordCounter_;
  // Off in the patch and on here restarts the tick interval at this note.
  tickTimer_.setEnabled(true);
  ok = write(recordCounter_, noteRecord(key, 10)) && ok;
  tickCounter_ = 0;
  lastNoteAtUs_ = timers_.nowMicroseconds();
  lastNoteMarker_ = recordCounter_;
  lastNoteKey_ = key;
  return ok;
}

}  // namespace song
