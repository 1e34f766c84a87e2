// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The playing program, made of its parts in the order each needs the ones
// before it: the output, the instrument that plays into it, the MIDI input
// that plays the instrument, the supervisor that keeps the output sounding,
// the window, and the tap that reads the keys straight from the X server.
// They go in the opposite order. Needs the QApplication.
#include <QString>
#include <memory>
#include <optional>

#include "midi/JackPeerGraph.h"
#include "midi/MidiOutput.h"
#include "midi/PeerCopy.h"
#include "platform/SecondTicker.h"
#include "platform/Settings.h"
#include "song/TimeSeededUniformSource.h"
#include "window/NoteInPlace.h"

namespace window {
class MainWindow;
}

namespace instrument {
class Instrument;
}
namespace midi {
class MidiInput;
class OutputSupervisor;
class TogetherPeers;
}  // namespace midi
namespace platform {
class TerminationSignals;
class XKeyEventTap;
}  // namespace platform

class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Shows the window (opening `song` once it has drawn, when one is given)
  // and plays until the window closes or a signal ends the program; then
  // nothing sounds and the output is closed. Returns the exit code.
  int run(const std::optional<QString>& song);

 private:
  const platform::Settings settings_;
  // The idle program's one wake-up a second: the supervisor's look and the clock.
  platform::SecondTicker seconds_;
  song::TimeSeededUniformSource random_;
  midi::MidiOutput output_;
  midi::PeerCopy peerCopy_;
  std::unique_ptr<instrument::Instrument> instrument_;
  std::unique_ptr<midi::MidiInput> input_;
  std::unique_ptr<midi::OutputSupervisor> supervisor_;
  std::unique_ptr<window::MainWindow> window_;
  window::NoteInPlace soundNote_;  // the sound went away: one box, said again in place
  // Playing together: the graph outlives the peers' thread that uses it.
  midi::JackPeerGraph peerGraph_;
  std::unique_ptr<midi::TogetherPeers> together_;
  std::unique_ptr<platform::TerminationSignals> endOnSignals_;
  std::unique_ptr<platform::XKeyEventTap> keyTap_;
};
