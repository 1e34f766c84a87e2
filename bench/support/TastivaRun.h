// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real program, started as a user starts it, in a private home (its own
// XDG folders), optionally with the capture output, on the benchmark's X
// server; and the places on its window that the benchmarks click.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ChildProgram.h"
#include "instrument/Controls.h"
#include "XSession.h"

namespace bench {

// Window coordinates, in pixels, of the controls the benchmarks use
// (the window's layout in twips, 15 to the pixel).
struct WindowPoint {
  int x, y;
};
WindowPoint buttonCentre(instrument::Button button);
WindowPoint songNameOkCentre();          // the OK button of the song-name panel
// A point on key `key` of the lower or upper keyboard that
// no other key overlaps.
WindowPoint keyPoint(bool lower, int key);

class TastivaRun {
 public:
  // `capture`: every MIDI message goes to a capture file instead of sounding.
  TastivaRun(XSession& x, std::string program, bool capture);
  ~TastivaRun();

  const std::string& dataFolder() const { return dataFolder_; }  // ends in '/'
  // $XDG_CONFIG_HOME of the program: its settings are Tastiva/Tastiva.conf in it.
  std::string configFolder() const { return home_.path() + "/config"; }
  std::string workingFile() const { return dataFolder_ + "~Mid.Dat"; }
  const std::string& capturePath() const { return capturePath_; }
  // Where its stdout and stderr go.
  std::string outputPath() const { return home_.path() + "/output.txt"; }

  // Starts the program and waits for its window and for start-up's MIDI
  // messages; throws std::runtime_error when it does not come up.
  void start(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // What the program's command line holds after its name (a file to open), for start().
  void setArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
  // Before start(): one more variable of the program's environment (nullopt removes it).
  void setVariable(const std::string& name, std::optional<std::string> value) { extraVariables_[name] = std::move(value); }
  // Before start(): the built-in synthesizer on JACK with `soundfont`, its
  // outputs left unconnected for the benchmark's own listener.
  void soundThroughJack(const std::string& soundfont);
  // Spawn to the window being mapped.
  double startupMilliseconds() const { return startupMs_; }
  // Capture lines written by the time start-up was over.
  std::size_t startupMessages() const { return startupMessages_; }

  void click(WindowPoint p);
  void clickButton(instrument::Button button) { click(buttonCentre(button)); }
  int screenX(WindowPoint p) const { return window_.x + p.x; }
  int screenY(WindowPoint p) const { return window_.y + p.y; }

  ChildProgram& process() { return *process_; }
  const WindowPlace& window() const { return window_; }
  void stop();

 private:
  XSession& x_;
  std::string program_;
  std::vector<std::string> arguments_;
  ChildProgram::Environment extraVariables_;
  bool capture_;
  TemporaryFolder home_;
  std::string dataFolder_;
  std::string capturePath_;
  std::unique_ptr<ChildProgram> process_;
  WindowPlace window_;
  double startupMs_ = 0;
  std::size_t startupMessages_ = 0;
};

}  // namespace bench
