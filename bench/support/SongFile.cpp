// SPDX-License-Identifier: GPL-3.0-or-later
#include "SongFile.h"

#include "ChildProgram.h"

namespace bench {

// Cuts the bytes into 12-byte records from offset 108, past the first nine; an incomplete record
// at the end is dropped.
std::vector<ReadRecord> readSongRecords(const std::string& path) {
  const std::string bytes = readWholeFile(path);
  std::vector<ReadRecord> records;
  for (std::size_t at = 9 * 12; at + 12 <= bytes.size(); at += 12)
    records.push_back({bytes.substr(at + 2, 5), bytes.substr(at + 7, 5)});
  return records;
}

}  // namespace bench
