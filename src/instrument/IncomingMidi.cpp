// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI keyboard playing the instrument: its notes go the one road of every
// strike, as a mouse press does, so they light the keys, record and mute
// like every other strike; what each one struck is remembered for its end.
// The other machine, while playing together, is a source of its own: each of
// its notes plays the keyboard of its channel and ends with the release
// countdown, so a note-off lost on the network leaves nothing sounding or lit.
#include "instrument/IncomingMidi.h"

#include <algorithm>

#include "instrument/Instrument.h"
#include "midi/MidiOutput.h"

namespace instrument {
namespace {

constexpr int kModulation = 1;
constexpr int kVolume = 7;
constexpr int kExpression = 11;
constexpr int kPedals[] = {64, 66, 67};  // sustain, sostenuto, soft
constexpr int kAllSoundOff = 120;
constexpr int kResetAllControllers = 121;
constexpr int kAllNotesOff = 123;

bool isPedal(int controller) { return std::find(std::begin(kPedals), std::end(kPedals), controller) != std::end(kPedals); }

int slot(int channel, int number) { return channel * 128 + number; }

}  // namespace

void Instrument::playIncoming(const std::vector<midi::InputEvent>& events) {
  for (const midi::InputEvent& e : events) {
    SourceHolds& source = inputHolds_[std::size_t(e.source)];
    if (e.sourceGone) {
      letGoOf(source);
      continue;
    }
    if (e.source == midi::InputSource::Peer) {
      playFromPeer(source, e.message);
      continue;
    }
    const midi::ShortMessage& m = e.message;
    const int kind = m.status & 0xF0;
    const int channel = m.status & 0x0F;
    switch (kind) {
      case 0x90:
        if (m.data2 > 0) {
          PianoKeyboard& keyboard = splitNote_ ? (m.data1 < *splitNote_ ? *lower_ : *upper_) : *active_;
          PianoKeyboard::Strike strike;
          strike.held = inputOptions_.noteLength == platform::InputNoteLength::Held;
          strikeIncoming(source, keyboard, channel, m.data1, m.data2, strike);
          break;
        }
        [[fallthrough]];  // a note-on of velocity 0 is a note-off
      case 0x80: endIncoming(source, channel, m.data1); break;
      case 0xB0: controlIncoming(source, channel, m.data1, m.data2); break;
      case 0xA0: {
        // A key's pressure goes where its note sounds.
        const auto held = source.notes.find(slot(channel, m.data1));
        if (held != source.notes.end())
          sendIncoming(source, 0xA0, held->second.sounded.channel, held->second.sounded.note, m.data2);
        else
          sendIncoming(source, 0xA0, active_->channel(), m.data1, m.data2);
        break;
      }
      case 0xD0: sendIncoming(source, 0xD0, active_->channel(), m.data1, 0); break;
      case 0xE0: sendIncoming(source, 0xE0, active_->channel(), m.data1, m.data2); break;
      case 0xC0: panel_->selectInstrument(m.data1); break;
      default: break;
    }
  }
}

Instrument::PianoKeyboard* Instrument::keyboardOnChannel(int channel) {
  if (lower_->channel() == channel) return lower_.get();
  if (upper_->channel() == channel) return upper_.get();
  return nullptr;
}

void Instrument::playFromPeer(SourceHolds& peer, const midi::ShortMessage& m) {
  const int channel = m.status & 0x0F;
  PianoKeyboard* keyboard = keyboardOnChannel(channel);
  if (!keyboard) return;  // on no keyboard's channel: dropped
  const int to = keyboard->channel();
  switch (m.status & 0xF0) {
    case 0x90:
      if (m.data2 > 0) {
        PianoKeyboard::Strike strike;
        strike.releasedByCountdown = true;
        strikeIncoming(peer, *keyboard, channel, m.data1, m.data2, strike);
        break;
      }
      [[fallthrough]];
    case 0x80: endIncoming(peer, channel, m.data1); break;
    case 0xB0:
      if (isPedal(m.data1)) {
        pedalIncoming(peer, channel, m.data1, m.data2, std::bitset<16>().set(std::size_t(to)));
      } else if (m.data1 == kAllNotesOff || m.data1 == kAllSoundOff) {
        endNotesOf(peer);  // the other machine's panic: its notes, not ours
      } else if (m.data1 == kModulation || m.data1 == kVolume || m.data1 == kExpression) {
        sendIncoming(peer, 0xB0, to, m.data1, m.data2);
      }
      break;
    case 0xE0: sendIncoming(peer, 0xE0, to, m.data1, m.data2); break;
    case 0xC0:
      // On the panel when it shows that keyboard, and recorded then.
      if (keyboard == active_)
        panel_->selectInstrument(m.data1);
      else
        keyboard->setInstrument(std::int16_t(m.data1));
      break;
    default: break;
  }
}

void Instrument::strikeIncoming(SourceHolds& source, PianoKeyboard& keyboard, int channel, int note, int velocity,
                                PianoKeyboard::Strike strike) {
  // A second note-on without a note-off between ends the first.
  endIncoming(source, channel, note);
  const int key = note - keyboard.transpose() - keyboard.baseNote();
  if (key < 0 || key >= keyboard::kKeyCount) return;  // off the keyboard: plays nothing
  if (inputOptions_.velocity == platform::InputVelocity::Played)
    strike.velocity = std::int16_t(std::max(1, velocity * keyboard.velocity() / 127));
  std::int16_t index = static_cast<std::int16_t>(key);
  const auto sounded = keyboard.pressKey(index, strike);
  if (!sounded) return;
  source.notes[slot(channel, note)] = {&keyboard, *sounded, strike.held};
  if (sounded->channel >= 0 && sounded->channel < 16) source.channelsUsed.set(std::size_t(sounded->channel));
}

void Instrument::endIncoming(SourceHolds& source, int channel, int note) {
  const auto struck = source.notes.find(slot(channel, note));
  if (struck == source.notes.end()) return;
  const SourceHolds::Note n = struck->second;
  source.notes.erase(struck);
  if (n.held) {
    n.keyboard->endHeldNote(n.sounded);
    return;
  }
  n.keyboard->releaseKey(n.sounded.key);  // its release countdown ends the note
  if (n.sounded.channel >= 0 && n.sounded.channel < 16 && n.sounded.note >= 0 && n.sounded.note < 128)
    source.ringing.set(std::size_t(slot(n.sounded.channel, n.sounded.note)));
}

std::bitset<16> Instrument::pedalChannels() const {
  std::bitset<16> channels;
  auto add = [&](const PianoKeyboard& k) {
    if (k.channel() >= 0 && k.channel() < 16) channels.set(std::size_t(k.channel()));
  };
  if (!splitNote_) {
    add(*active_);
    return channels;
  }
  if (inputOptions_.splitControllers != platform::SplitControllers::Upper) add(*lower_);
  if (inputOptions_.splitControllers != platform::SplitControllers::Lower) add(*upper_);
  return channels;
}

void Instrument::controlIncoming(SourceHolds& source, int channel, int controller, int value) {
  auto sendTo = [&](std::bitset<16> channels) {
    for (int c = 0; c < 16; ++c)
      if (channels.test(std::size_t(c))) sendIncoming(source, 0xB0, c, controller, value);
  };
  if (isPedal(controller)) return pedalIncoming(source, channel, controller, value, pedalChannels());
  switch (controller) {
    case kModulation: sendTo(pedalChannels()); break;
    case kVolume:
    case kExpression: sendIncoming(source, 0xB0, active_->channel(), controller, value); break;
    case kAllSoundOff:
    case kAllNotesOff:
    case kResetAllControllers: panicIncoming(source, channel, controller); break;
    default: break;
  }
}

void Instrument::pedalIncoming(SourceHolds& source, int channel, int pedal, int value, std::bitset<16> downOn) {
  const int at = slot(channel, pedal);
  const auto down = source.pedalsDown.find(at);
  std::bitset<16> channels = downOn;
  if (value >= 64) {
    source.pedalsDown[at] |= channels;
  } else if (down != source.pedalsDown.end()) {
    // Up wherever it went down, whichever side was played since.
    channels = down->second;
    source.pedalsDown.erase(down);
  }
  for (int c = 0; c < 16; ++c)
    if (channels.test(std::size_t(c))) sendIncoming(source, 0xB0, c, pedal, value);
}

void Instrument::panicIncoming(SourceHolds& source, int channel, int controller) {
  // The keyboards the input plays now, and those that hold its notes.
  std::vector<PianoKeyboard*> addressed;
  auto address = [&](PianoKeyboard* k) {
    if (std::find(addressed.begin(), addressed.end(), k) == addressed.end()) addressed.push_back(k);
  };
  if (splitNote_) {
    address(lower_.get());
    address(upper_.get());
  } else {
    address(active_);
  }
  for (const auto& held : source.notes) address(held.second.keyboard);
  if (controller == kResetAllControllers) {
    // The pedals it resets are up: a later pedal-up need not find them.
    for (int pedal : kPedals) source.pedalsDown.erase(slot(channel, pedal));
  } else {
    for (PianoKeyboard* k : addressed) k->allNotesOff();
    std::erase_if(source.notes, [&](const auto& held) {
      return std::find(addressed.begin(), addressed.end(), held.second.keyboard) != addressed.end();
    });
  }
  for (PianoKeyboard* k : addressed) sendIncoming(source, 0xB0, k->channel(), controller, 0);
}

void Instrument::endNotesOf(SourceHolds& source) {
  while (!source.notes.empty()) {
    const int at = source.notes.begin()->first;
    endIncoming(source, at / 128, at % 128);
  }
  for (std::size_t at = 0; at < source.ringing.size(); ++at)
    if (source.ringing.test(at))
      services_.output->noteOffIfSounding(std::int16_t(at / 128), std::int16_t(at % 128));
  source.ringing.reset();
}

void Instrument::letGoOf(SourceHolds& source) {
  endNotesOf(source);
  const std::bitset<16> used = source.channelsUsed;
  source = SourceHolds{};
  for (int c = 0; c < 16; ++c)
    if (used.test(std::size_t(c)))
      for (int pedal : kPedals) services_.output->controlChange(std::int16_t(c), std::int16_t(pedal), 0);
}

void Instrument::sendIncoming(SourceHolds& source, int status, int channel, int data1, int data2) {
  if (channel < 0 || channel > 15) return;
  source.channelsUsed.set(std::size_t(channel));
  services_.output->sendShortMessage(std::int16_t(status + channel), std::int16_t(data1), std::int16_t(data2));
}

}  // namespace instrument
