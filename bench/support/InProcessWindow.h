// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's window made inside the benchmark, composed as main() does
// (the program's timers and seconds, key table, mouse state and MIDI system), with the
// capture output in a private folder. Needs the QApplication to exist.
#include <memory>
#include <string>

#include "ChildProgram.h"

namespace window {
class MainWindow;
}
namespace instrument {
class Instrument;
}
namespace midi {
class MidiOutput;
}
namespace platform {
class SecondTicker;
}

namespace bench {

class InProcessWindow {
 public:
  InProcessWindow();
  ~InProcessWindow();
  window::MainWindow& window() { return *window_; }
  instrument::Instrument& instrument() { return *instrument_; }
  const std::string& capturePath() const { return capturePath_; }

 private:
  TemporaryFolder home_;
  std::string capturePath_;
  std::unique_ptr<midi::MidiOutput> output_;
  std::unique_ptr<instrument::Instrument> instrument_;
  std::unique_ptr<platform::SecondTicker> seconds_;  // the clock's
  std::unique_ptr<window::MainWindow> window_;
};

}  // namespace bench
