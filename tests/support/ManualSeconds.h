// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's second ticker on a manual clock: its day stands at noon
// when the clock starts, so its seconds fall on the clock's whole seconds
// (1000, 2000 ... ms) as the system clock's fall on the program's.
#include <QTime>

#include "platform/ManualClock.h"
#include "platform/SecondTicker.h"

class ManualSeconds : public platform::SecondTicker {
 public:
  explicit ManualSeconds(platform::ManualClock& clock)
      : SecondTicker(clock, [&clock] { return QTime(12, 0).addMSecs(int(clock.nowMilliseconds())); }) {}
};
