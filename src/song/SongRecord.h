// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One record of a song file: 12 bytes, the text length 10 as two bytes
// little-endian (0A 00), then a head field and a value field of five ASCII
// characters each, left-aligned and padded with blanks. The head field holds a
// key index (a note record) or a tag starting with "@" (a command record); the
// value field a duration, a setting, "True"/"False" or the end's "0".
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace song {

constexpr int kRecordSize = 12;
constexpr int kFieldSize = 5;
using RecordBytes = std::array<char, kRecordSize>;

enum class RecordKind {
  Note,            // head field: key index; value: duration in ticks
  End,             // "@END " "0"
  KeyboardSwitch,  // "@TonD" "1" (lower keyboard) or "2" (upper keyboard)
  Transpose,       // "@DiaZ"
  Velocity,        // "@YinL"
  Instrument,      // "@YueQ"
  BaseNote,        // "@YinG"
  AutoMute,        // "@XiaY" "True"/"False"
  UnknownCommand,  // any other head field starting with "@": a command without effect
};

// The head field of a command kind, as it reads back (five characters;
// "@END " with its blank). Empty for Note and UnknownCommand.
std::string_view tagField(RecordKind kind);

// Builds the 12 bytes; each text is cut to five characters or padded with blanks.
RecordBytes encodeRecord(std::string_view head, std::string_view value);

// Integers as the shortest decimal text ("-3", "0", "127"); booleans as "True"/"False".
std::string decimalText(int value);
std::string_view booleanText(bool value);

// The two keyboards, valued as a keyboard-switch record names them.
enum class KeyboardId : std::int16_t { Lower = 1, Upper = 2 };

// The records the recorder writes.
RecordBytes noteRecord(int keyIndex, int durationTicks);
RecordBytes keyboardSwitchRecord(KeyboardId keyboard);
RecordBytes transposeRecord(int transpose);
RecordBytes velocityRecord(int velocity);
RecordBytes instrumentRecord(int instrument);
RecordBytes baseNoteRecord(int baseNote);
RecordBytes autoMuteRecord(bool autoMute);
RecordBytes endRecord();

// A record as the player reads it.
struct SongRecord {
  RecordKind kind = RecordKind::End;
  std::string head;   // the head field, all five characters
  std::string value;  // the value field, all five characters
  // Note records: the key index read from the head field; 0 for commands.
  std::int16_t keyIndex = 0;
  // The number read from the value field, for every kind ("True " and "False" read 0).
  std::int16_t number = 0;
  // True exactly when the value field is "True " (what "@XiaY" means by it).
  bool valueIsTrue = false;

  bool isCommand() const { return kind != RecordKind::Note; }
};

// Reads a record's fields; the two length bytes are not looked at. Nothing
// when a number that is read lies outside -32768..32767 after rounding: the
// value field of every record, and the head field of a note record.
std::optional<SongRecord> decodeRecord(const RecordBytes& bytes);

}  // namespace song
