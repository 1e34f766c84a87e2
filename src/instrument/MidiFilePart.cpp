// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/MidiFilePart.h"

#include "instrument/PanelPart.h"
#include "midi/MidiOutput.h"
#include "midifile/MidiFileReader.h"
#include "platform/Timer.h"

namespace instrument {

// Plays an opened MIDI file to the output by a clock, lights the keys of its two shown parts, and
// in practice stops at each moment whose notes are the player's. tick() drives it: it sends what
// is due, then rests the timer until the next event, or until keyStruck() reports the awaited keys
// struck. play() sets up what end() undoes: the hold on the keyboards, the lit keys, the withheld
// notes and the channels used. shown_ and muted_ refer to parts_ by index, so open() and close()
// replace them together.
MidiFilePart::MidiFilePart(platform::TimerFactory& timers, midi::MidiOutput& output, Keyboards keyboards,
                           PanelPart& panel, ModeKeeper& modes)
    : timers_(timers),
      output_(output),
      keyboards_(keyboards),
      panel_(panel),
      hold_(keyboards, modes),
      practice_(keyboards) {
  timer_ = timers.createTimer(1);
  timer_->setTickHandler([this] { tick(); });
}

MidiFilePart::~MidiFilePart() = default;

std::optional<midifile::MidiFileError> MidiFilePart::open(const QString& path) {
  midifile::MidiFileReading reading = midifile::readMidiFile(path);
  // A file that cannot be read returns here, before close(), so the one open until now stays open
  // and plays on.
  if (!reading.file) return reading.error;
  close();
  result_.reset();
  file_ = std::move(reading.file);
  parts_ = midifile::partsOf(*file_);
  shown_ = defaultShownParts(parts_);
  muted_.assign(parts_.size(), false);
  title_ = midiFileTitle(*file_, path);
  path_ = path;
  return std::nullopt;
}

void MidiFilePart::close() {
  // Playback ends first, since tick() reads file_ and parts_ for as long as playing_ is set.
  stop();
  result_.reset();
  file_.reset();
  parts_.clear();
  muted_.clear();
  shown_ = {};
  title_.clear();
  path_.clear();
}

// Tracks and channels count from 0 in the file and from 1 in the name: an unnamed part on track 0,
// channel 9 that shares its track reads "Track 1, channel 10".
QString MidiFilePart::partName(const midifile::Part& part) {
  const QString name = part.name.isEmpty() ? tr("Track %1").arg(part.track + 1) : part.name;
  return part.sharesTrack ? tr("%1, channel %2").arg(name).arg(part.channel + 1) : name;
}

QString MidiFilePart::shownPartNames() const {
  auto nameOf = [this](int index) {
    return index >= 0 ? partName(parts_[std::size_t(index)]) : tr("none");
  };
  // Short: the display line holds some 20 letters beside the clock.
  return tr("%1 · %2").arg(nameOf(shown_.lower), nameOf(shown_.upper));
}

void MidiFilePart::showOnKeyboard(bool upper, int part) {
  // -1 is a valid choice and shows no part on that keyboard.
  if (part < -1 || part >= int(parts_.size())) return;
  const int side = upper ? 1 : 0;
  (upper ? shown_.upper : shown_.lower) = part;
  // Only noted here: the keyboard takes the base note when play() next runs without keepPanel.
  if (part >= 0) (upper ? shown_.upperBaseNote : shown_.lowerBaseNote) = midifile::baseNoteFor(parts_[std::size_t(part)]);
  keyboard::PianoKeyboard& keyboard = upper ? keyboards_.upper : keyboards_.lower;
  // The former part's note-offs no longer reach this keyboard's lights, so its lit keys go dark
  // now and their counts start again at 0.
  for (int key = 0; key < midifile::kKeysPerKeyboard; ++key)
    if (lit_[std::size_t(side)][std::size_t(key)] > 0) keyboard.showKey(std::int16_t(key), false);
  lit_[std::size_t(side)] = {};
  practice_.setSides(sidesPractised());  // a keyboard showing no part has no hand to practise
  waitAnew();
}

void MidiFilePart::setMuted(int part, bool muted) {
  if (part >= 0 && part < int(muted_.size())) muted_[std::size_t(part)] = muted;
}

void MidiFilePart::play(bool keepPanel) {
  if (!file_) return;
  stop();
  if (!keepPanel) {
    keyboards_.lower.setBaseNote(shown_.lowerBaseNote);
    keyboards_.upper.setBaseNote(shown_.upperBaseNote);
    panel_.applyBaseNote(keyboards_.active->baseNote());
  }
  hold_.begin();
  keyboards_.lower.setIdleKeysSilence(false);
  keyboards_.upper.setIdleKeysSilence(false);
  playing_ = true;
  result_.reset();
  next_ = 0;
  // Below every moment from 0 on, so that notes at the very start of the file are awaited too.
  momentLooked_ = -1;
  clock_.start(timers_.nowMicroseconds());
  // Before the first tick(), which would otherwise send the opening notes that are the player's.
  if (waitForMe_) startPractice();
  timer_->setEnabled(true);
  tick();  // what sounds at the start sounds now
}

void MidiFilePart::stop() {
  if (!playing_) return;
  // Broken off before the file's end: no practice result is made and practiceEnded_ is not called.
  end(false);
}

// Sends each event up to the moment the clock has reached, then sleeps. With events at 480000,
// 480000 and 520000 microseconds and the clock at 500000, the first two go out and the timer rests
// until the third is due.
void MidiFilePart::tick() {
  if (!playing_ || practice_.waiting()) return;
  const std::int64_t now = timers_.nowMicroseconds();
  const std::int64_t reached = clock_.fileMoment(now);
  const std::vector<midifile::ChannelEvent>& events = file_->events;
  while (next_ < events.size() && events[next_].microseconds <= reached) {
    const std::int64_t moment = events[next_].microseconds;
    // Each moment is looked at once, at its first event. After a wait, next_ still points at that
    // event and momentLooked_ equals its moment, so the chord is sent past instead of being
    // awaited again.
    if (moment > momentLooked_) {
      momentLooked_ = moment;
      // Every part waits at the moment of the player's next notes, nothing of it sent yet.
      const std::vector<AwaitedKey> chord = practising_ ? chordFrom(next_) : std::vector<AwaitedKey>{};
      if (!chord.empty()) {
        clock_.pauseAt(moment);
        if (!practice_.await(chord, now)) {
          timer_->suspendTicks();  // until the player strikes them
          return;
        }
        clock_.resume(now);
      }
    }
    send(events[next_++]);
  }
  if (next_ < events.size()) {
    timer_->suspendTicksUntil(clock_.nowOf(events[next_].microseconds));
    return;
  }
  // The file may last longer than its last event: with that at 9 s and a length of 10 s, the
  // playback ends a second later.
  if (reached >= file_->lengthMicroseconds) {
    end(true);
    return;
  }
  timer_->suspendTicksUntil(clock_.nowOf(file_->lengthMicroseconds));
}

void MidiFilePart::send(const midifile::ChannelEvent& event) {
  // One count for each channel and note: channel 2, note 60 is at 2 * 128 + 60 = 316. A count and
  // not a flag, since a note can start again before its first note-off.
  std::uint8_t& withheld = withheld_[std::size_t(event.channel() * 128 + event.message.note())];
  if (event.isNoteOn() && practising_ && awaitedKeyOf(event)) {
    ++withheld;  // the player's to sound
    return;
  }
  // The note-off of a withheld note is dropped too, as the file never started that note.
  if (event.isNoteOff() && withheld > 0) {
    --withheld;
    return;
  }
  light(event);
  // Muting stops note-ons only. Note-offs still go out, so a note that sounded when its part was
  // muted ends, and the keys of a muted part still light.
  if (event.isNoteOn())
    for (std::size_t part = 0; part < parts_.size(); ++part)
      if (muted_[part] && parts_[part].holds(event)) return;
  channelsUsed_[std::size_t(event.channel())] = true;
  output_.send(event.message);
}

void MidiFilePart::light(const midifile::ChannelEvent& event) {
  if (!event.isNoteOn() && !event.isNoteOff()) return;
  for (int side = 0; side < 2; ++side) {
    const int index = side == 0 ? shown_.lower : shown_.upper;
    if (index < 0 || !parts_[std::size_t(index)].holds(event)) continue;
    keyboard::PianoKeyboard& keyboard = side == 0 ? keyboards_.lower : keyboards_.upper;
    // Note 64 on a keyboard with base note 48 and transpose 2 is key 14. Notes beyond the keys
    // sound without a light.
    const int key = event.message.note() - keyboard.baseNote() - keyboard.transpose();
    if (key < 0 || key >= midifile::kKeysPerKeyboard) continue;
    int& count = lit_[std::size_t(side)][std::size_t(key)];
    // Counted because notes can overlap on one key: it stays lit until the last has ended. A
    // note-off whose note-on was not counted, as after a change of part, leaves the count at 0.
    count = event.isNoteOn() ? count + 1 : std::max(0, count - 1);
    keyboard.showKey(std::int16_t(key), count > 0);
  }
}

void MidiFilePart::end(bool atTheFilesEnd) {
  const std::int64_t now = timers_.nowMicroseconds();
  if (practising_) {
    practice_.end();
    // The time runs from startPractice() and includes the waits for the player.
    if (atTheFilesEnd) result_ = PracticeResult{practice_.right(), practice_.wrong(), now - practiceStart_};
    practising_ = false;
  }
  withheld_ = {};
  playing_ = false;
  timer_->setEnabled(false);
  output_.releaseSounding();
  keyboards_.lower.setIdleKeysSilence(true);
  keyboards_.upper.setIdleKeysSilence(true);
  for (int channel = 0; channel < 16; ++channel) {
    // Channels the file sent nothing on keep their controllers as they are.
    if (!channelsUsed_[std::size_t(channel)]) continue;
    // Reset All Controllers leaves the channel's volume and pan; the General MIDI defaults.
    output_.controlChange(std::int16_t(channel), 121, 0);
    output_.controlChange(std::int16_t(channel), 7, 100);
    output_.controlChange(std::int16_t(channel), 10, 64);
  }
  channelsUsed_ = {};
  for (int side = 0; side < 2; ++side) {
    keyboard::PianoKeyboard& keyboard = side == 0 ? keyboards_.lower : keyboards_.upper;
    for (int key = 0; key < midifile::kKeysPerKeyboard; ++key)
      if (lit_[std::size_t(side)][std::size_t(key)] > 0) keyboard.showKey(std::int16_t(key), false);
    lit_[std::size_t(side)] = {};
  }
  // The file's program changes may have reached the keyboards' channels.
  keyboards_.lower.setInstrument(keyboards_.lower.instrument());
  keyboards_.upper.setInstrument(keyboards_.upper.instrument());
  hold_.end();
  // Last, so that the handler finds the playback over and the keyboards given back.
  if (result_ && atTheFilesEnd && practiceEnded_) practiceEnded_();
}

// ---- Practising ----

void MidiFilePart::setWaitForMe(bool on) {
  // Setting it on again during a practice must not start its counts anew.
  if (on == waitForMe_) return;
  waitForMe_ = on;
  if (!playing_) return;
  if (on) {
    startPractice();
    return;
  }
  // withheld_ is kept: notes left to the player before this still have note-offs to come, which
  // send() must drop.
  practice_.leave();
  practising_ = false;
  keyboards_.setEnabled(false);  // as while it plays
  clock_.resume(timers_.nowMicroseconds());
  // The timer may be suspended by a wait; tick() goes on at once and sets its next wake-up.
  tick();
}

void MidiFilePart::setPractisedHands(PractisedHands hands) {
  hands_ = hands;
  practice_.setSides(sidesPractised());
  waitAnew();
}

void MidiFilePart::setTempoPercent(int percent) {
  clock_.setPercent(percent, timers_.nowMicroseconds());
  tick();  // the next moment comes sooner or later now
}

void MidiFilePart::startPractice() {
  practising_ = true;
  practiceStart_ = timers_.nowMicroseconds();
  practice_.begin(sidesPractised());
  keyboards_.setEnabled(true);  // the player plays along
}

std::array<bool, 2> MidiFilePart::sidesPractised() const {
  // Lower is the left hand, upper the right. A side is true only with a part shown, so callers may
  // index parts_ by it. Right hand chosen with no upper part gives false for both, and the file
  // plays through without waiting.
  return {hands_ != PractisedHands::Right && shown_.lower >= 0, hands_ != PractisedHands::Left && shown_.upper >= 0};
}

std::optional<AwaitedKey> MidiFilePart::awaitedKeyOf(const midifile::ChannelEvent& event) const {
  if (!event.isNoteOn()) return std::nullopt;
  const std::array<bool, 2> sides = sidesPractised();
  // The lower keyboard is tried first: when both show the same part, a note goes to the upper one
  // only if it is off the lower one's keys.
  for (int side = 0; side < 2; ++side) {
    const int index = side == 0 ? shown_.lower : shown_.upper;
    if (!sides[std::size_t(side)] || !parts_[std::size_t(index)].holds(event)) continue;
    const keyboard::PianoKeyboard& keyboard = side == 0 ? keyboards_.lower : keyboards_.upper;
    const int key = event.message.note() - keyboard.baseNote() - keyboard.transpose();
    // A note off the keys cannot be struck: the file plays it.
    if (key >= 0 && key < midifile::kKeysPerKeyboard) return AwaitedKey{side, std::int16_t(key)};
  }
  return std::nullopt;
}

std::vector<AwaitedKey> MidiFilePart::chordFrom(std::size_t first) const {
  std::vector<AwaitedKey> chord;
  const std::vector<midifile::ChannelEvent>& events = file_->events;
  // Only events at exactly the same microsecond form a chord; one that is a microsecond later is a
  // wait of its own.
  for (std::size_t i = first; i < events.size() && events[i].microseconds == events[first].microseconds; ++i)
    if (const std::optional<AwaitedKey> key = awaitedKeyOf(events[i])) chord.push_back(*key);
  return chord;
}

// What is awaited was worked out from the former parts and hands. When nothing is awaited there is
// nothing to redo, as the next moment reads the new choice anyway.
void MidiFilePart::waitAnew() {
  if (!practising_ || !practice_.waiting()) return;
  practice_.leave();
  clock_.resume(timers_.nowMicroseconds());
  momentLooked_ = -1;  // the moment waited at is looked at again
  tick();
}

PracticeResult MidiFilePart::practiceSoFar() const {
  if (!practising_) return {};
  return {practice_.right(), practice_.wrong(), timers_.nowMicroseconds() - practiceStart_};
}

void MidiFilePart::keyStruck(bool upper, std::int16_t key) {
  if (!practising_) return;
  const std::int64_t now = timers_.nowMicroseconds();
  // False leaves clock and timer alone, so a waiting file waits on.
  if (!practice_.struck(upper ? 1 : 0, key, now)) return;
  // The file goes on from where it waited, with the timer's next tick: not
  // inside the strike, whose note is still to sound.
  clock_.resume(now);
  timer_->resumeTicks();
}

}  // namespace instrument
