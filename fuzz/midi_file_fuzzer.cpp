// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a MIDI file (or a gzip stream). A finding is a
// crash, a sanitizer report, or a file read that breaks what the reader
// promises:
// - every event is a channel message with data bytes below 128, of a track
//   the file has;
// - the events are in the order of their ticks and of their moments;
// - the tempo map is in tick order and has no tempo of 0;
// - a file that reads is no longer than the moment of its last event;
// - the song of its two default parts is whole records that the player
//   reads, every note on a key of its keyboard, ending with the end record,
//   and every note of those parts is kept or counted as left out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "instrument/SongOfMidiFile.h"
#include "midifile/MidiFileReader.h"
#include "midifile/Parts.h"
#include "song/SongRecord.h"
#include "song/WorkingFile.h"

namespace {

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "FINDING: %s\n", what);
  std::abort();
}

void checkFile(const midifile::MidiFile& file) {
  const midifile::ChannelEvent* previous = nullptr;
  for (const midifile::ChannelEvent& e : file.events) {
    if (!e.message.isChannelMessage()) finding("an event that is no channel message");
    if (e.message.data1() > 0x7F || e.message.data2() > 0x7F) finding("a data byte of 128 or more");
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

void checkSong(const midifile::MidiFile& file) {
  const std::vector<midifile::Part> parts = midifile::partsOf(file);
  const instrument::ShownParts shown = instrument::defaultShownParts(parts);
  const instrument::SongOfMidiFile song = instrument::songOfMidiFile(file, parts, shown, "fuzz");
  int shownNotes = 0;
  for (int index : {shown.lower, shown.upper})
    if (index >= 0) shownNotes += parts[std::size_t(index)].noteCount;
  if (song.notesKept + song.notesOffTheKeys != shownNotes) finding("shown notes neither kept nor left out");
  const qsizetype first = song::recordOffset(song::kFirstRecordNumber);
  if (song.bytes.size() < first || (song.bytes.size() - first) % song::kRecordSize != 0)
    finding("the song is not whole records");
  int notes = 0;
  song::RecordKind last = song::RecordKind::End;
  for (qsizetype at = first; at + song::kRecordSize <= song.bytes.size(); at += song::kRecordSize) {
    song::RecordBytes raw;
    std::copy_n(song.bytes.constData() + at, song::kRecordSize, raw.begin());
    const auto record = song::decodeRecord(raw);
    if (!record) finding("a record the player cannot read");
    if (record->kind == song::RecordKind::Note && (record->keyIndex < 0 || record->keyIndex > 64 || record->number < 0))
      finding("a note off the keys or with a negative wait");
    notes += record->kind == song::RecordKind::Note;
    last = record->kind;
  }
  if (last != song::RecordKind::End) finding("the song does not end with its end record");
  if (notes != song.notesKept) finding("the song holds other notes than it says");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const midifile::MidiFileReading reading = midifile::parseMidiFile(bytes);
  if (reading.file) {
    checkFile(*reading.file);
    checkSong(*reading.file);
  }
  return 0;
}
