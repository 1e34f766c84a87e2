// SPDX-License-Identifier: GPL-3.0-or-later
#include "midifile/Parts.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace midifile {

// Splits a file's notes into parts and works out how two keyboards show them. The parts built here
// carry the pitch counts and averages that the later functions rely on. defaultKeyboardParts ranks
// them by note count, asks handNamed about their names, and returns indices into the vector it was
// given, so that vector must keep its order while the indices are in use. baseNoteFor then places
// one part under the keys.
std::vector<Part> partsOf(const MidiFile& file) {
  // Each (track, channel) with a note; the program is the channel's first,
  // in whichever track it stands.
  std::map<std::pair<int, int>, Part> byTrackAndChannel;
  std::array<int, 16> program{};
  std::array<bool, 16> programSeen{};
  for (const ChannelEvent& e : file.events) {
    const int channel = e.channel();
    // Checked before the note test below, since a program change is no note and may stand in a
    // track without any.
    if (e.message.kind() == midi::Message::Kind::ProgramChange && !programSeen[channel]) {
      program[channel] = e.message.program();
      programSeen[channel] = true;
    }
    if (!e.isNoteOn()) continue;
    Part& part = byTrackAndChannel[{e.track, channel}];
    part.track = e.track;
    part.channel = channel;
    ++part.noteCount;
    ++part.notesOfPitch[e.message.note()];
    part.lowest = std::min<int>(part.lowest, e.message.note());
    part.highest = std::max<int>(part.highest, e.message.note());
  }
  std::vector<Part> parts;
  for (auto& [key, part] : byTrackAndChannel) {
    double sum = 0;
    for (int pitch = 0; pitch < 128; ++pitch) sum += double(pitch) * part.notesOfPitch[std::size_t(pitch)];
    // An entry exists only once a note has been counted in it, so noteCount is at least 1. Two
    // notes at 60 and one at 72 give 192 / 3 = 64.
    part.averagePitch = sum / part.noteCount;
    part.program = program[std::size_t(part.channel)];
    if (std::size_t(part.track) < file.trackNames.size()) part.name = file.trackNames[std::size_t(part.track)];
    parts.push_back(part);
  }
  // Needs the complete list, hence a second pass; the count includes the part itself, so sharing
  // means more than 1.
  for (Part& part : parts)
    part.sharesTrack = std::count_if(parts.begin(), parts.end(), [&](const Part& p) { return p.track == part.track; }) > 1;
  return parts;
}

Hand handNamed(const QString& name) {
  const QString lower = name.toLower();
  bool left = lower.contains(QStringLiteral("左手"));
  bool right = lower.contains(QStringLiteral("右手"));
  // Everything outside a-z and 0-9 separates words, so "Piano L" gives "piano" and "l", while the
  // l's in "Cello" count for nothing. The Chinese names would be lost in this split and are looked
  // for in the whole name above.
  static const QRegularExpression nonLetters(QStringLiteral("[^a-z0-9]+"));
  const QStringList words = lower.split(nonLetters, Qt::SkipEmptyParts);
  for (const QString& word : words) {
    left = left || word.startsWith("left") || word == "lh" || word == "l";
    right = right || word.startsWith("right") || word == "rh" || word == "r";
  }
  // Equal means that both hands were found or neither.
  if (left == right) return Hand::None;
  return left ? Hand::Left : Hand::Right;
}

KeyboardParts defaultKeyboardParts(const std::vector<Part>& parts) {
  // The melodic parts, most notes first (among equals, in file order).
  std::vector<int> melodic;
  for (int i = 0; i < int(parts.size()); ++i)
    if (!parts[std::size_t(i)].drums()) melodic.push_back(i);
  std::stable_sort(melodic.begin(), melodic.end(), [&](int a, int b) {
    return parts[std::size_t(a)].noteCount > parts[std::size_t(b)].noteCount;
  });
  KeyboardParts chosen;
  for (int i : melodic) {
    const Hand hand = handNamed(parts[std::size_t(i)].name);
    // The loop runs from most notes to fewest, so of two parts named for the left hand the fuller
    // one is taken; the other stays among the rest and may still fill the upper keyboard.
    if (hand == Hand::Left && chosen.lower < 0) chosen.lower = i;
    if (hand == Hand::Right && chosen.upper < 0) chosen.upper = i;
  }
  const bool named = chosen.lower >= 0 || chosen.upper >= 0;
  std::vector<int> rest;
  for (int i : melodic)
    if (i != chosen.lower && i != chosen.upper) rest.push_back(i);
  // At least one side is already set, so at most one of the next two lines acts and the same part
  // cannot land on both keyboards.
  if (named) {
    if (chosen.lower < 0 && !rest.empty()) chosen.lower = rest.front();
    if (chosen.upper < 0 && !rest.empty()) chosen.upper = rest.front();
    return chosen;
  }
  if (rest.empty()) return chosen;
  if (rest.size() == 1) {
    (parts[std::size_t(rest[0])].averagePitch >= 60 ? chosen.upper : chosen.lower) = rest[0];
    return chosen;
  }
  // These are the two parts with the most notes; on equal averages the one with more notes goes to
  // the lower keyboard.
  const bool firstIsLower = parts[std::size_t(rest[0])].averagePitch <= parts[std::size_t(rest[1])].averagePitch;
  chosen.lower = firstIsLower ? rest[0] : rest[1];
  chosen.upper = firstIsLower ? rest[1] : rest[0];
  return chosen;
}

std::int16_t baseNoteFor(const Part& part) {
  int bestBase = 36;
  int bestCount = -1;
  double bestDistance = 0;
  for (int base = 0; base <= 60; base += 12) {
    int count = 0;
    for (int key = 0; key < kKeysPerKeyboard && base + key < 128; ++key) count += part.notesOfPitch[std::size_t(base + key)];
    const double distance = std::abs(base + (kKeysPerKeyboard - 1) / 2.0 - part.averagePitch);
    // Starting from a count of -1, base 0 is always accepted first, and a full tie keeps the lower
    // base. For notes from 60 to 72 averaging 66, bases 12 to 60 all hold every note; base 36
    // wins, its middle key 68 being only 2 away.
    if (count > bestCount || (count == bestCount && distance < bestDistance)) {
      bestBase = base;
      bestCount = count;
      bestDistance = distance;
    }
  }
  return static_cast<std::int16_t>(bestBase);
}

}  // namespace midifile
