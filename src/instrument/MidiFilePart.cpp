// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/MidiFilePart.h"

#include "instrument/PanelPart.h"
#include "midi/MidiOutput.h"
#include "midifile/MidiFileReader.h"
#include "platform/Timer.h"

namespace instrument {

MidiFilePart::MidiFilePart(platform::TimerFactory& timers, midi::MidiOutput& output, Keyboards keyboards,
                           PanelPart& panel, ModeKeeper& modes)
    : timers_(timers), output_(output), keyboards_(keyboards), panel_(panel), hold_(keyboards, modes) {
  timer_ = timers.createTimer(1);
  timer_->setTickHandler([this] { tick(); });
}

MidiFilePart::~MidiFilePart() = default;

std::optional<midifile::MidiFileError> MidiFilePart::open(const QString& path) {
  midifile::MidiFileReading reading = midifile::readMidiFile(path);
  if (!reading.file) return reading.error;
  close();
  file_ = std::move(reading.file);
  parts_ = midifile::partsOf(*file_);
  shown_ = defaultShownParts(parts_);
  muted_.assign(parts_.size(), false);
  title_ = midiFileTitle(*file_, path);
  path_ = path;
  return std::nullopt;
}

void MidiFilePart::close() {
  stop();
  file_.reset();
  parts_.clear();
  muted_.clear();
  shown_ = {};
  title_.clear();
  path_.clear();
}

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
  if (part < -1 || part >= int(parts_.size())) return;
  const int side = upper ? 1 : 0;
  (upper ? shown_.upper : shown_.lower) = part;
  if (part >= 0) (upper ? shown_.upperBaseNote : shown_.lowerBaseNote) = midifile::baseNoteFor(parts_[std::size_t(part)]);
  keyboard::PianoKeyboard& keyboard = upper ? keyboards_.upper : keyboards_.lower;
  for (int key = 0; key < midifile::kKeysPerKeyboard; ++key)
    if (lit_[std::size_t(side)][std::size_t(key)] > 0) keyboard.showKey(std::int16_t(key), false);
  lit_[std::size_t(side)] = {};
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
  next_ = 0;
  startMicroseconds_ = timers_.nowMicroseconds();
  timer_->setEnabled(true);
  tick();  // what sounds at the start sounds now
}

void MidiFilePart::stop() {
  if (!playing_) return;
  end();
}

void MidiFilePart::tick() {
  if (!playing_) return;
  const std::int64_t elapsed = timers_.nowMicroseconds() - startMicroseconds_;
  const std::vector<midifile::ChannelEvent>& events = file_->events;
  while (next_ < events.size() && events[next_].microseconds <= elapsed) send(events[next_++]);
  if (next_ < events.size()) {
    timer_->suspendTicksUntil(startMicroseconds_ + events[next_].microseconds);
    return;
  }
  if (elapsed >= file_->lengthMicroseconds) {
    end();
    return;
  }
  timer_->suspendTicksUntil(startMicroseconds_ + file_->lengthMicroseconds);
}

void MidiFilePart::send(const midifile::ChannelEvent& event) {
  light(event);
  if (event.isNoteOn())
    for (std::size_t part = 0; part < parts_.size(); ++part)
      if (muted_[part] && parts_[part].holds(event)) return;
  channelsUsed_[std::size_t(event.channel())] = true;
  output_.sendShortMessage(event.status, event.data1, event.data2);
}

void MidiFilePart::light(const midifile::ChannelEvent& event) {
  if (!event.isNoteOn() && !event.isNoteOff()) return;
  for (int side = 0; side < 2; ++side) {
    const int index = side == 0 ? shown_.lower : shown_.upper;
    if (index < 0 || !parts_[std::size_t(index)].holds(event)) continue;
    keyboard::PianoKeyboard& keyboard = side == 0 ? keyboards_.lower : keyboards_.upper;
    const int key = event.data1 - keyboard.baseNote() - keyboard.transpose();
    if (key < 0 || key >= midifile::kKeysPerKeyboard) continue;
    int& count = lit_[std::size_t(side)][std::size_t(key)];
    count = event.isNoteOn() ? count + 1 : std::max(0, count - 1);
    keyboard.showKey(std::int16_t(key), count > 0);
  }
}

void MidiFilePart::end() {
  playing_ = false;
  timer_->setEnabled(false);
  output_.releaseSounding();
  keyboards_.lower.setIdleKeysSilence(true);
  keyboards_.upper.setIdleKeysSilence(true);
  for (int channel = 0; channel < 16; ++channel) {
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
}

}  // namespace instrument
