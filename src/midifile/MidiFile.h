// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Standard MIDI File as the program uses it: its channel messages in the
// order they sound, each with its moment by the file's tempo map, and what
// its meta events say about it (track names, tempos, time signatures).
// Everything else a file may hold (SysEx, other meta events) is left out.
#include <QString>
#include <cstdint>
#include <vector>

#include "midi/Message.h"

namespace midifile {

// One channel message (note, controller, program, pressure, pitch bend)
// and where it stands in the file.
struct ChannelEvent {
  std::int64_t microseconds = 0;  // from the file's start, by its tempo map
  std::int64_t tick = 0;          // in the file's time division
  std::uint16_t track = 0;        // 0 for the first track chunk
  midi::Message message;          // its second data byte 0 for program change and channel pressure

  int channel() const { return message.channel(); }
  // A note-on with velocity 0 is a note-off, as the files write them.
  bool isNoteOn() const { return message.startsNote(); }
  bool isNoteOff() const { return message.endsNote(); }
};

struct TempoChange {
  std::int64_t tick = 0;
  std::uint32_t microsecondsPerQuarter = 500000;
};

struct TimeSignature {
  std::int64_t tick = 0;
  int numerator = 4;
  int denominator = 4;
};

// The header's time division: ticks per quarter note, or SMPTE frames per
// second and ticks per frame (where the tempo does not matter).
struct TimeDivision {
  bool smpte = false;
  int ticksPerQuarter = 0;  // pulses per quarter; 0 when SMPTE
  int framesPerSecond = 0;  // 24, 25, 29 (29.97, drop frame) or 30; 0 when pulses per quarter
  int ticksPerFrame = 0;
};

struct MidiFile {
  int format = 1;  // 0 or 1
  TimeDivision division;
  // One entry per track chunk: its name (the first track-name meta event), empty when it has none.
  std::vector<QString> trackNames;
  // Every track's channel messages, in the order of their moments (those of one
  // moment in track order, then in their order within the track).
  std::vector<ChannelEvent> events;
  // The tempo changes of all tracks, in tick order; the file's tempo is
  // 120 beats a minute until the first.
  std::vector<TempoChange> tempoMap;
  std::vector<TimeSignature> timeSignatures;
  // The moment of the last event, meta events and ends of tracks included.
  std::int64_t lengthMicroseconds = 0;
};

}  // namespace midifile
