// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaptureFile.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>

namespace bench {

// Reads the file from its start on each call, so a caller can poll it while it grows and use an
// earlier read's size as `from` in noteOns.
std::vector<CapturedMessage> readCapture(const std::string& path) {
  std::vector<CapturedMessage> messages;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (in.eof()) break;  // no newline yet: the program is still writing it
    CapturedMessage m;
    // "1500000 90 3C 40" gives status 0x90, data1 60 and data2 64; a line without all four fields
    // is skipped.
    if (std::sscanf(line.c_str(), "%" SCNd64 " %x %x %x", &m.microseconds, &m.status, &m.data1,
                    &m.data2) == 4)
      messages.push_back(m);
  }
  return messages;
}

std::vector<CapturedMessage> noteOns(const std::vector<CapturedMessage>& messages, std::size_t from) {
  std::vector<CapturedMessage> out;
  for (std::size_t i = from; i < messages.size(); ++i)
    if (messages[i].isNoteOn()) out.push_back(messages[i]);
  return out;
}

}  // namespace bench
