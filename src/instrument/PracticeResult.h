// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a practice with "Wait for me" came to at the file's end, and how the
// display and the screen reader put it.
#include <QString>
#include <cstdint>

namespace instrument {

struct PracticeResult {
  int right = 0;
  int wrong = 0;
  std::int64_t microseconds = 0;  // from the start to the end, waits included
};

// The display's line, short enough for the song name's place: "12 right · 3 wrong · 1:05".
QString practiceResultLine(const PracticeResult& result);
// The sentence spoken: "Practice ended: 12 right notes, 3 wrong notes, in 1 minute 5 seconds".
QString practiceResultSentence(const PracticeResult& result);

}  // namespace instrument
