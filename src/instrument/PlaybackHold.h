// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every kind of playback does to the instrument while it plays: the
// keyboards wait and the mode is Playing (from Idle: a recording keeps its
// mode); at the playback's end both come back.
#include "instrument/Keyboards.h"
#include "instrument/ModeKeeper.h"

namespace instrument {

class PlaybackHold {
 public:
  PlaybackHold(Keyboards keyboards, ModeKeeper& modes) : keyboards_(keyboards), modes_(modes) {}

  void begin() {
    keyboards_.setEnabled(false);
    if (modes_.mode() == Mode::Idle) modes_.setMode(Mode::Playing);
  }
  void end() {
    if (modes_.mode() == Mode::Playing) modes_.setMode(Mode::Idle);
    keyboards_.setEnabled(true);
  }

 private:
  Keyboards keyboards_;
  ModeKeeper& modes_;
};

}  // namespace instrument
