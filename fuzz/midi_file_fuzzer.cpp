// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a MIDI file (or a gzip stream). A finding is a
// crash, a sanitizer report, or a file read that breaks what the reader
// promises:
// - every event is a channel message with data bytes below 128, of a track
//   the file has;
// - the events are in the order of their ticks and of their moments;
// - the tempo map is in tick order and has no tempo of 0;
// - a file that reads is no longer than the moment of its last event.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "midifile/MidiFileReader.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "FINDING: %s\n", what);
  std::abort();
}

void checkFile(const midifile::MidiFile& file) {
  const midifile::ChannelEvent* previous = nullptr;
  for (const midifile::ChannelEvent& e : file.events) {
    if (e.status < 0x80 || e.status > 0xEF) finding("an event that is no channel message");
    if (e.data1 > 0x7F || e.data2 > 0x7F) finding("a data byte of 128 or more");
    if (e.track >= file.trackNames.size()) finding("an event of a track the file does not have");
    if (previous && (e.tick < previous->tick || e.microseconds < previous->microseconds))
      finding("events out of order");
    if (e.microseconds < 0) finding("a moment before the start");
    previous = &e;
  }
  for (std::size_t i = 0; i < file.tempoMap.size(); ++i) {
    if (file.tempoMap[i].microsecondsPerQuarter == 0) finding("a tempo of 0 was taken");
    if (i > 0 && file.tempoMap[i].tick < file.tempoMap[i - 1].tick) finding("the tempo map out of order");
  }
  if (previous && file.lengthMicroseconds < previous->microseconds) finding("the file ends before its last event");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const midifile::MidiFileReading reading = midifile::parseMidiFile(bytes);
  if (reading.file) checkFile(*reading.file);
  return 0;
}
