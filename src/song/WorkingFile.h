// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The working file: the song being recorded or played, in the user's data
// folder. Saved songs are byte-for-byte copies of it.
#include <QString>
#include <cstdint>

namespace song {

inline constexpr char kWorkingFileName[] = "~Mid.Dat";

// folder ends in a path separator; the name follows it directly.
inline QString workingFilePath(const QString& folder) { return folder + QLatin1String(kWorkingFileName); }

// Records 1 to 9 lie where the header is; the first record is number 10, at byte 108.
inline constexpr std::int32_t kFirstRecordNumber = 10;
inline constexpr std::int64_t recordOffset(std::int32_t recordNumber) {
  return (static_cast<std::int64_t>(recordNumber) - 1) * 12;
}

}  // namespace song
