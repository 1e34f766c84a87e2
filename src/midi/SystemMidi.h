// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI output system of this machine, put together at run time.
//
// Default output (kDefaultOutput), the first of these that opens:
//   1. the capture file named by the environment variable TASTIVA_MIDI_CAPTURE;
//   2. the port named by the setting midi/output, if that port exists, or
//      Tastiva's own port when the setting says so (kOwnPortChoice) and its
//      JACK client runs or an ALSA sequencer takes it;
//   3. the built-in synthesizer (soundfont: the setting synth/soundfont,
//      else the system's GM soundfonts).
// Named outputs: the ports RtMidi lists, ALSA first, then JACK; a name is
// looked for in that order each time it is opened.
// Settings are read from $XDG_CONFIG_HOME/Tastiva/Tastiva.conf each time the
// default output is asked for, so changes take effect on the next open.
// Asking whether the default output answers opens it; the next open(kDefaultOutput)
// takes that connection, so finding and opening it costs one opening.
//
// Sending, opening and closing belong to the GUI thread. The recovery calls
// (survey, prepareDefault, stopSynth) may run on another thread meanwhile:
// they share only what a mutex guards, and never hold it while they wait.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "midi/BuiltInSynth.h"
#include "midi/MidiConnection.h"
#include "midi/MidiOutputSystem.h"
#include "midi/MidiPorts.h"
#include "midi/RecoverableOutputs.h"

namespace midi {

class SystemMidi : public MidiOutputSystem, public RecoverableOutputs {
 public:
  SystemMidi();
  ~SystemMidi() override;

  MidiResult check(const std::string& port) override;
  std::vector<std::string> portNames() override;
  MidiResult open(const std::string& port, std::uint32_t& handle) override;
  MidiResult close(std::uint32_t handle) override;
  MidiResult send(std::uint32_t handle, const Message& message) override;

  OutputSurvey survey(bool listPorts) override;
  bool prepareDefault() override;
  void stopSynth() override;
  OutputState stateOf(std::uint32_t handle) const override;

  BuiltInSynth& builtInSynth() { return synth_; }
  // The synthesizer started on the GUI thread (by opening the default output)
  // loads on a thread of its own, and the window shows meanwhile; the
  // supervisor's starts, already off the GUI thread, wait for theirs.
  void setSynthLoadsInBackground(bool background) { synthInBackground_ = background; }

 private:
  struct Opened {
    std::unique_ptr<MidiConnection> connection;
    OutputState state;
  };
  Opened openDefault();
  Opened openCaptureOrChosenPort();
  Opened openPort(const std::string& name);
  Opened connectSynth();
  bool prepareDefault(bool synthInBackground);
  bool startSynth(bool inBackground);

  // Declared before the connections: those to the synth must close first.
  BuiltInSynth synth_;
  // What the last prepareDefault() opened, for the next open(kDefaultOutput).
  mutable std::mutex probedMutex_;
  Opened probed_;
  bool probedSynth_ = false;
  bool synthInBackground_ = false;
  std::map<std::uint32_t, Opened> connections_;
  std::uint32_t nextHandle_ = 1;
};

// The program's one MIDI system, made on first use and kept for the run.
SystemMidi& systemMidi();

}  // namespace midi
