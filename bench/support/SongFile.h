// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records of a song file read back, as the benchmarks check them.
#include <string>
#include <vector>

namespace bench {

struct ReadRecord {
  std::string head;   // five characters
  std::string value;  // five characters
  bool isNote() const { return !head.empty() && head[0] != '@'; }
};

// Records 10 on; empty when the file is shorter.
std::vector<ReadRecord> readSongRecords(const std::string& path);

}  // namespace bench
