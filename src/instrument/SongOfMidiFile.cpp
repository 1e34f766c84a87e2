// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/SongOfMidiFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

#include "song/SongHeader.h"
#include "song/SongRecord.h"
#include "song/WorkingFile.h"

namespace instrument {
namespace {

class SongOfMidiFileText {
  Q_DECLARE_TR_FUNCTIONS(SongOfMidiFileText)
};

constexpr std::int64_t kTickMicroseconds = 10000;
// The longest wait a note record holds; a longer silence is shortened to it,
// and everything after it comes that much sooner.
constexpr int kLongestWait = std::numeric_limits<std::int16_t>::max();
// How long the last notes are shown lit before the song ends: one second.
constexpr int kLastNotesTicks = 100;
constexpr std::int64_t kHeaderRoom = song::recordOffset(song::kFirstRecordNumber);

struct TimedKey {
  std::int64_t tick = 0;
  song::KeyboardId keyboard = song::KeyboardId::Lower;
  std::int16_t key = 0;
};

void append(QByteArray& bytes, const song::RecordBytes& record) { bytes.append(record.data(), record.size()); }

// The header with the longest beginning of `title` it holds before record 10.
QByteArray headerFor(QString title) {
  QByteArray header = song::encodeHeader(title, QString());
  while (header.size() > kHeaderRoom && !title.isEmpty()) {
    title.chop(1);
    header = song::encodeHeader(title, QString());
  }
  return header;
}

}  // namespace

ShownParts defaultShownParts(const std::vector<midifile::Part>& parts) {
  const midifile::KeyboardParts chosen = midifile::defaultKeyboardParts(parts);
  ShownParts shown;
  shown.lower = chosen.lower;
  shown.upper = chosen.upper;
  if (shown.lower >= 0) shown.lowerBaseNote = midifile::baseNoteFor(parts[std::size_t(shown.lower)]);
  if (shown.upper >= 0) shown.upperBaseNote = midifile::baseNoteFor(parts[std::size_t(shown.upper)]);
  return shown;
}

SongOfMidiFile songOfMidiFile(const midifile::MidiFile& file, const std::vector<midifile::Part>& parts,
                              const ShownParts& shown, const QString& title) {
  SongOfMidiFile song;
  const midifile::Part* lower = shown.lower >= 0 ? &parts.at(std::size_t(shown.lower)) : nullptr;
  const midifile::Part* upper = shown.upper >= 0 ? &parts.at(std::size_t(shown.upper)) : nullptr;
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (int(i) != shown.lower && int(i) != shown.upper) {
      ++song.otherParts;
      song.otherPartsNotes += parts[i].noteCount;
    }

  // The shown parts' note-ons on their keyboards' keys, and their velocities.
  std::vector<TimedKey> keys;
  std::int64_t velocitySum[3] = {0, 0, 0};
  int velocityCount[3] = {0, 0, 0};
  std::int64_t firstMicroseconds = -1;
  for (const midifile::ChannelEvent& e : file.events) {
    if (!e.isNoteOn()) continue;
    const midifile::Part* part = lower && lower->holds(e) ? lower : upper && upper->holds(e) ? upper : nullptr;
    if (!part) continue;
    const bool onLower = part == lower;
    const int key = e.message.note() - (onLower ? shown.lowerBaseNote : shown.upperBaseNote);
    if (key < 0 || key >= midifile::kKeysPerKeyboard) {
      ++song.notesOffTheKeys;
      continue;
    }
    if (firstMicroseconds < 0) firstMicroseconds = e.microseconds;
    const song::KeyboardId keyboard = onLower ? song::KeyboardId::Lower : song::KeyboardId::Upper;
    // On the tick that began before it: a note the player moves a tick on
    // (below) is then still less than a tick late.
    keys.push_back({(e.microseconds - firstMicroseconds) / kTickMicroseconds, keyboard, std::int16_t(key)});
    velocitySum[int(keyboard)] += e.message.velocity();
    ++velocityCount[int(keyboard)];
  }
  song.notesKept = int(keys.size());
  // At one moment the lower keyboard's notes come first: the player plays a
  // batch of notes on one keyboard, so the upper's follow a tick later.
  std::stable_sort(keys.begin(), keys.end(), [](const TimedKey& a, const TimedKey& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.keyboard < b.keyboard;
  });

  song.bytes = headerFor(title);
  song.bytes.append(QByteArray(int(kHeaderRoom - song.bytes.size()), '\0'));
  for (auto [keyboard, part, baseNote] : {std::tuple{song::KeyboardId::Lower, lower, shown.lowerBaseNote},
                                          std::tuple{song::KeyboardId::Upper, upper, shown.upperBaseNote}}) {
    append(song.bytes, song::keyboardSwitchRecord(keyboard));
    append(song.bytes, song::transposeRecord(0));
    append(song.bytes, song::baseNoteRecord(baseNote));
    append(song.bytes, song::autoMuteRecord(false));  // chords ring together
    if (!part) continue;
    append(song.bytes, song::instrumentRecord(part->program));
    if (const int n = velocityCount[int(keyboard)])
      append(song.bytes, song::velocityRecord(int((velocitySum[int(keyboard)] + n / 2) / n)));
  }

  // Each run of one keyboard's notes at one moment is one batch: all but its
  // last note wait 0, the last waits until the next batch.
  song::KeyboardId active = song::KeyboardId::Upper;  // where the setting records left it
  std::int64_t batchStart = 0;  // in song ticks, where the batch being written sounds
  std::int64_t ticksCut = 0;    // taken out of silences too long for a record's wait
  std::size_t i = 0;
  while (i < keys.size()) {
    std::size_t end = i;
    while (end < keys.size() && keys[end].tick == keys[i].tick && keys[end].keyboard == keys[i].keyboard) ++end;
    if (keys[i].keyboard != active) {
      active = keys[i].keyboard;
      append(song.bytes, song::keyboardSwitchRecord(active));
    }
    int wait = kLastNotesTicks;
    if (end < keys.size()) {
      const std::int64_t next = std::max(keys[end].tick - ticksCut, batchStart + 1);
      wait = int(std::min<std::int64_t>(next - batchStart, kLongestWait));
      ticksCut += next - batchStart - wait;
    }
    for (std::size_t k = i; k < end; ++k) append(song.bytes, song::noteRecord(keys[k].key, k + 1 == end ? wait : 0));
    batchStart += wait;
    i = end;
  }
  append(song.bytes, song::endRecord());
  return song;
}

QString midiFileTitle(const midifile::MidiFile& file, const QString& path) {
  if (!file.trackNames.empty() && !file.trackNames.front().isEmpty()) return file.trackNames.front();
  QString name = QFileInfo(path).fileName();
  for (const char* extension : {".gz", ".mid", ".midi"})
    if (name.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) name.chop(qstrlen(extension));
  return name;
}

QString songOfMidiFileSentence(const SongOfMidiFile& song) {
  // Each count in its own plural ("1 note", "2 notes").
  auto notes = [](int n) { return SongOfMidiFileText::tr("%n notes", nullptr, n); };
  return SongOfMidiFileText::tr("The song holds %1 of the two shown parts. Left out: %2 (%3), %4 outside "
                                "the keyboards' keys, the controllers and pitch bends; each note sounds as "
                                "long as the note length says.")
      .arg(notes(song.notesKept), SongOfMidiFileText::tr("%n other parts", nullptr, song.otherParts),
           notes(song.otherPartsNotes), notes(song.notesOffTheKeys));
}

}  // namespace instrument
