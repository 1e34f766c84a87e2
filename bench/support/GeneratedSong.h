// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A song made up for the playback benchmark: notes with gaps of 0 to 300
// ticks (chords among them), keyboard switches and setting records, written
// as the recorder writes a song, together with the note-ons it must give.
#include <cstdint>
#include <string>
#include <vector>

#include "song/SongRecord.h"

namespace bench {

struct ExpectedNoteOn {
  int channel;
  int note;
  std::int64_t tick;  // the sum of the durations before it
};

struct GeneratedSong {
  std::vector<song::RecordBytes> records;  // from record 10 on, the end record last
  std::vector<ExpectedNoteOn> noteOns;
  std::int64_t totalTicks = 0;  // every duration, the last note's included
  int chords = 0, switches = 0, settings = 0;

  // Writes the working file with the program's own song writer.
  void write(const std::string& path) const;
};

// At least `ticks` ticks of music; the same seed gives the same song.
GeneratedSong generateSong(std::int64_t ticks, unsigned seed);

}  // namespace bench
