// SPDX-License-Identifier: GPL-3.0-or-later
#include "song/SongRecord.h"

#include "common/LeadingNumber.h"

namespace song {
namespace {

struct TagEntry {
  RecordKind kind;
  std::string_view field;
};

// Each field must be five characters, blank included: kindOfHead compares whole head fields, so
// "@END" without its blank would never match and the end would read back as UnknownCommand.
constexpr TagEntry kTags[] = {
    {RecordKind::End, "@END "},       {RecordKind::KeyboardSwitch, "@TonD"},
    {RecordKind::Transpose, "@DiaZ"},      {RecordKind::Velocity, "@YinL"},
    {RecordKind::Instrument, "@YueQ"}, {RecordKind::BaseNote, "@YinG"},
    {RecordKind::AutoMute, "@XiaY"},
};

// Always fills kFieldSize characters, so "24" is stored with three blanks after it and a sixth
// character is dropped.
void putField(RecordBytes& bytes, int offset, std::string_view text) {
  for (int i = 0; i < kFieldSize; ++i)
    bytes[offset + i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
}

RecordKind kindOfHead(std::string_view head) {
  if (head.empty() || head.front() != '@') return RecordKind::Note;
  for (const auto& tag : kTags)
    if (tag.field == head) return tag.kind;
  return RecordKind::UnknownCommand;
}

RecordBytes commandRecord(RecordKind kind, std::string_view value) { return encodeRecord(tagField(kind), value); }

}  // namespace

// Note and UnknownCommand have no entry, so commandRecord must not be given them: the head would
// be all blanks, which kindOfHead takes for a note.
std::string_view tagField(RecordKind kind) {
  for (const auto& tag : kTags)
    if (tag.kind == kind) return tag.field;
  return {};
}

RecordBytes encodeRecord(std::string_view head, std::string_view value) {
  RecordBytes bytes{};
  // keyboardSwitchRecord(KeyboardId::Upper) thus gives 0A 00, then "@TonD", then "2" and four
  // blanks: 2 + 5 + 5 = 12 bytes.
  bytes[0] = 10;  // the length of the text that follows, little-endian
  bytes[1] = 0;
  putField(bytes, 2, head);
  putField(bytes, 2 + kFieldSize, value);
  return bytes;
}

std::string decimalText(int value) { return std::to_string(value); }

std::string_view booleanText(bool value) { return value ? "True" : "False"; }

// Both numbers must fit in five characters, sign included, because encodeRecord cuts the rest
// without a word: a duration of 123456 would be stored as 12345.
RecordBytes noteRecord(int keyIndex, int durationTicks) {
  return encodeRecord(decimalText(keyIndex), decimalText(durationTicks));
}
RecordBytes keyboardSwitchRecord(KeyboardId keyboard) {
  return commandRecord(RecordKind::KeyboardSwitch, decimalText(int(keyboard)));
}
RecordBytes transposeRecord(int transpose) { return commandRecord(RecordKind::Transpose, decimalText(transpose)); }
RecordBytes velocityRecord(int velocity) { return commandRecord(RecordKind::Velocity, decimalText(velocity)); }
RecordBytes instrumentRecord(int instrument) { return commandRecord(RecordKind::Instrument, decimalText(instrument)); }
RecordBytes baseNoteRecord(int baseNote) { return commandRecord(RecordKind::BaseNote, decimalText(baseNote)); }
RecordBytes autoMuteRecord(bool autoMute) { return commandRecord(RecordKind::AutoMute, booleanText(autoMute)); }
RecordBytes endRecord() { return commandRecord(RecordKind::End, "0"); }

std::optional<SongRecord> decodeRecord(const RecordBytes& bytes) {
  SongRecord record;
  record.head.assign(bytes.data() + 2, kFieldSize);
  record.value.assign(bytes.data() + 2 + kFieldSize, kFieldSize);
  record.kind = kindOfHead(record.head);

  // Read whatever the kind, so even a command without effect is refused when its value is out of
  // range.
  const auto number = common::leadingInt16(std::string_view(record.value));
  if (!number) return std::nullopt;
  record.number = *number;
  if (record.kind == RecordKind::Note) {
    const auto key = common::leadingInt16(std::string_view(record.head));
    if (!key) return std::nullopt;
    record.keyIndex = *key;
  }
  // The blank belongs to the comparison: autoMuteRecord passes the four letters of "True" and
  // putField pads them to five.
  record.valueIsTrue = record.value == "True ";
  return record;
}

}  // namespace song
