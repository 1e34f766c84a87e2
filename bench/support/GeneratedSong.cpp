// SPDX-License-Identifier: GPL-3.0-or-later
#include "GeneratedSong.h"

#include <QString>
#include <algorithm>
#include <random>
#include <stdexcept>

#include "song/SongFileWriter.h"

namespace bench {
namespace {

// What a keyboard plays with, as the player sets it from the records.
struct KeyboardState {
  int channel;
  // The tone and pitch here must match the opening settings block, since expected notes are
  // computed from them and not read back from the records.
  int tone = 0;
  int pitch = 36;
};

}  // namespace

void GeneratedSong::write(const std::string& path) const {
  song::SongFileWriter writer;
  if (!writer.create(QString::fromStdString(path), QStringLiteral("Bench"), QStringLiteral("Generated")))
    throw std::runtime_error("cannot write the song " + path + ": " + writer.errorText().toStdString());
  // Numbering starts at 10 and follows the vector's order, so records[0] becomes record 10 and
  // records[5] record 15.
  std::int32_t n = 10;
  for (const song::RecordBytes& r : records)
    if (!writer.writeRecord(n++, r)) throw std::runtime_error("cannot write a record of " + path);
  writer.close();
}

GeneratedSong generateSong(std::int64_t ticks, unsigned seed) {
  // Every choice draws from this one generator in program order, so adding, removing or moving a
  // draw changes the rest of the song for a given seed.
  std::mt19937 random(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

  GeneratedSong song;
  // [1] the lower keyboard on channel 0, [2] the upper keyboard on channel 1
  KeyboardState keyboards[3] = {{0}, {0}, {1}};
  // Holds 1 or 2, the same numbers KeyboardId is made from; entry 0 of the array only fills the
  // gap.
  int active = 1;
  // The settings block as a recording made just after start-up holds it.
  for (int k : {2, 1}) {
    // Keyboard 2 is written first so that the block ends with keyboard 1 selected, which is what
    // `active` says.
    song.records.push_back(song::keyboardSwitchRecord(song::KeyboardId(k)));
    song.records.push_back(song::transposeRecord(0));
    song.records.push_back(song::velocityRecord(127));
    song.records.push_back(song::instrumentRecord(k == 2 ? 12 : 0));
    song.records.push_back(song::baseNoteRecord(36));
    song.records.push_back(song::autoMuteRecord(false));
  }

  while (song.totalTicks < ticks) {
    if (chance(0.12)) {
      // Swaps the two keyboards: 3 - 1 = 2 and 3 - 2 = 1.
      active = 3 - active;
      song.records.push_back(song::keyboardSwitchRecord(song::KeyboardId(active)));
      ++song.switches;
    }
    if (chance(0.2)) {
      KeyboardState& k = keyboards[active];
      switch (between(0, 4)) {
        // The assignment inside the call keeps the state in step with the record. Only transpose
        // and base note do this, as only they change the expected note number.
        case 0: song.records.push_back(song::transposeRecord(k.tone = between(0, 11))); break;
        case 1: song.records.push_back(song::velocityRecord(between(40, 127))); break;
        case 2: song.records.push_back(song::instrumentRecord(between(0, 127))); break;
        case 3: song.records.push_back(song::baseNoteRecord(k.pitch = 12 * between(2, 4))); break;
        default: song.records.push_back(song::autoMuteRecord(chance(0.5))); break;
      }
      ++song.settings;
    }
    // A chord is struck within one tick: every note but the last has duration 0.
    const int chordSize = chance(0.6) ? 1 : chance(0.5) ? 2 : chance(0.75) ? 3 : 4;
    // The draws above give one key 60% of the time, two 20%, three 15% and four 5%.
    if (chordSize > 1) ++song.chords;
    std::vector<int> keys;
    // A key drawn twice is dropped and drawn again, so a chord has distinct keys.
    while (int(keys.size()) < chordSize) {
      const int key = between(0, 64);
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    // At least 1 tick, so the outer loop always advances; the last gap may carry the total up to
    // 299 ticks past the request.
    const int gap = chance(0.5) ? between(1, 20) : chance(0.6) ? between(21, 100) : between(101, 300);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const bool last = i + 1 == keys.size();
      song.records.push_back(song::noteRecord(keys[i], last ? gap : 0));
      const KeyboardState& k = keyboards[active];
      // Notes stay between 0 + 24 + 0 = 24 and 11 + 48 + 64 = 123, inside MIDI's 0 to 127. The
      // total grows only after this loop, so a chord's notes share one tick.
      song.noteOns.push_back({k.channel, k.tone + k.pitch + keys[i], song.totalTicks});
    }
    song.totalTicks += gap;
  }
  song.records.push_back(song::endRecord());
  return song;
}

}  // namespace bench
