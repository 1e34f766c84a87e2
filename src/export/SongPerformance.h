// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A song as the program performs it. The instrument is built on virtual
// time, without a window or a data folder, starts up as when its window is
// shown, and plays the song from where it is at once; every MIDI message it
// sends is kept with its moment. The MIDI files and sound files made from a
// song are made from this, so they hold exactly what the player sends,
// release timing and all.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "export/RecordingMidiSystem.h"

namespace songexport {

struct Performance {
  // In the order sent. Start-up's program changes come at 0 ms, the
  // playback starts at 0 ms, so its first notes sound at 10 ms.
  std::vector<TimedMessage> messages;
  // The playback over and every note it struck released.
  std::int64_t endMilliseconds = 0;
  std::int16_t lowerChannel = 0;  // the lower keyboard's
  std::int16_t upperChannel = 1;  // the upper keyboard's
  // The header's fields; empty where the header has none.
  QString songName;
  QString performer;
};

struct PerformanceOutcome {
  std::optional<Performance> performance;
  QString error;  // one sentence when there is no performance
};

// Needs no application object. The song file is only read; the user's data
// folder and MIDI outputs are left alone.
PerformanceOutcome performSong(const QString& songPath);

}  // namespace songexport
