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

using midi::Message;
using Kind = midi::Message::Kind;
using namespace midi::controller;
constexpr int kPedals[] = {kSustain, kSostenuto, kSoft};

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
    const Message& m = e.message;
    const int channel = m.channel();
    const int to = active_->channel();
    switch (m.kind()) {
      case Kind::NoteOn:
        if (m.startsNote()) {
          PianoKeyboard& keyboard = splitNote_ ? (m.note() < *splitNote_ ? *lower_ : *upper_) : *active_;
          PianoKeyboard::Strike strike;
          strike.held = inputOptions_.noteLength == platform::InputNoteLength::Held;
          strikeIncoming(source, keyboard, channel, m.note(), m.velocity(), strike);
          break;
        }
        [[fallthrough]];  // a note-on of velocity 0 is a note-off
      case Kind::NoteOff: endIncoming(source, channel, m.note()); break;
      case Kind::ControlChange: controlIncoming(source, channel, m.controller(), m.value()); break;
      case Kind::PolyPressure: {
        // A key's pressure goes where its note sounds.
        const auto held = source.notes.find(slot(channel, m.note()));
        if (held != source.notes.end()) {
          const PianoKeyboard::SoundedNote& sounded = held->second.sounded;
          sendIncoming(source, sounded.channel, Message::polyPressure(sounded.channel, sounded.note, m.data2()));
        } else {
          sendIncoming(source, to, Message::polyPressure(to, m.note(), m.data2()));
        }
        break;
      }
      case Kind::ChannelPressure: sendIncoming(source, to, Message::channelPressure(to, m.data1())); break;
      case Kind::PitchBend: sendIncoming(source, to, Message::pitchBend(to, m.pitchBendValue())); break;
      case Kind::ProgramChange: panel_->selectInstrument(m.program()); break;
      case Kind::System: break;
    }
  }
}

Instrument::PianoKeyboard* Instrument::keyboardOnChannel(int channel) {
  if (lower_->channel() == channel) return lower_.get();
  if (upper_->channel() == channel) return upper_.get();
  return nullptr;
}

void Instrument::playFromPeer(SourceHolds& peer, const Message& m) {
  const int channel = m.channel();
  PianoKeyboard* keyboard = keyboardOnChannel(channel);
  if (!keyboard) return;  // on no keyboard's channel: dropped
  const int to = keyboard->channel();
  switch (m.kind()) {
    case Kind::NoteOn:
      if (m.startsNote()) {
        PianoKeyboard::Strike strike;
        strike.releasedByCountdown = true;
        strikeIncoming(peer, *keyboard, channel, m.note(), m.velocity(), strike);
        break;
      }
      [[fallthrough]];
    case Kind::NoteOff: endIncoming(peer, channel, m.note()); break;
    case Kind::ControlChange:
      if (isPedal(m.controller())) {
        pedalIncoming(peer, channel, m.controller(), m.value(), std::bitset<16>().set(std::size_t(to)));
      } else if (m.controller() == kAllNotesOff || m.controller() == kAllSoundOff) {
        endNotesOf(peer);  // the other machine's panic: its notes, not ours
      } else if (m.controller() == kModulation || m.controller() == kVolume || m.controller() == kExpression) {
        sendIncoming(peer, to, Message::controlChange(to, m.controller(), m.value()));
      }
      break;
    case Kind::PitchBend: sendIncoming(peer, to, Message::pitchBend(to, m.pitchBendValue())); break;
    case Kind::ProgramChange:
      // On the panel when it shows that keyboard, and recorded then.
      if (keyboard == active_)
        panel_->selectInstrument(m.program());
      else
        keyboard->setInstrument(std::int16_t(m.program()));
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
      if (channels.test(std::size_t(c))) sendIncoming(source, c, Message::controlChange(c, controller, value));
  };
  if (isPedal(controller)) return pedalIncoming(source, channel, controller, value, pedalChannels());
  switch (controller) {
    case kModulation: sendTo(pedalChannels()); break;
    case kVolume:
    case kExpression:
      sendIncoming(source, active_->channel(), Message::controlChange(active_->channel(), controller, value));
      break;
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
    if (channels.test(std::size_t(c))) sendIncoming(source, c, Message::controlChange(c, pedal, value));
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
  for (PianoKeyboard* k : addressed)
    sendIncoming(source, k->channel(), Message::controlChange(k->channel(), controller, 0));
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

void Instrument::sendIncoming(SourceHolds& source, int channel, const Message& message) {
  if (channel < 0 || channel > 15) return;
  source.channelsUsed.set(std::size_t(channel));
  services_.output->send(message);
}

}  // namespace instrument
