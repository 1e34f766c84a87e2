// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the output supervisor needs of the system's MIDI outputs beside
// sending: a look at what is there, opening the default output ahead of
// time, and taking the built-in synthesizer down. The calls marked "any
// thread" may block for as long as a sound server takes to answer, so the
// supervisor makes them off the GUI thread; none of them touches a
// connection that is open.
#include <cstdint>
#include <string>
#include <vector>

#include "midi/BuiltInSynth.h"
#include "midi/MidiPorts.h"

namespace midi {

// What an open connection plays through.
struct OutputState {
  enum class Kind { None, Capture, Port, OwnPort, BuiltInSynth };
  Kind kind = Kind::None;
  std::string name;         // the capture file or the port
  MidiPortSystem system{};  // the port's
  std::string audioDriver;  // the synthesizer's: "pulseaudio", "jack", "alsa"
  double bufferMs = 0;      // the synthesizer's buffer
  bool loading = false;     // the synthesizer's soundfont still loads
  std::string soundfont;    // the synthesizer's, in use
  std::string refusedSoundfont;  // the soundfont chosen in the settings, when it did not load

  static OutputState capture(std::string path) {
    OutputState state;
    state.kind = Kind::Capture;
    state.name = std::move(path);
    return state;
  }
  static OutputState ownPort() {
    OutputState state;
    state.kind = Kind::OwnPort;
    return state;
  }
  static OutputState port(std::string name, MidiPortSystem system) {
    OutputState state;
    state.kind = Kind::Port;
    state.name = std::move(name);
    state.system = system;
    return state;
  }
};

// A look at the system, taken off the GUI thread.
struct OutputSurvey {
  std::vector<MidiPort> ports;  // the MIDI output ports there are now
  std::vector<MidiPort> sources;  // the MIDI sources there are now, for the input
  bool synthAnswering = false;  // the built-in synthesizer loads, or runs and its sound server asks for sound
  bool synthLoadFailed = false;  // its start on a thread of its own found no soundfont that loads
  std::string chosenPort;       // the setting midi/output; empty: the built-in synthesizer (kOwnPortChoice: the own port)
  std::string capturePath;      // TASTIVA_MIDI_CAPTURE; when set it wins over everything
  std::string chosenSource;     // the setting midi/input; empty: none
  // Looked at only while the own port is chosen: an ALSA sequencer or a JACK server takes it.
  bool ownPortThere = false;
  // The own JACK ports were open and their server went away (a cheap look sees it too).
  bool ownPortsLost = false;
  unsigned ownPortListeners = 0;  // connections made to the own output port so far
  // The sound servers' sockets (soundServerSockets()): a change is a server that came or went.
  std::string soundServerSockets;
  std::string jackServerSocket;  // the JACK server's alone (jackServerSocket())
};

class RecoverableOutputs {
 public:
  virtual ~RecoverableOutputs() = default;
  // Any thread. Listing the ports takes a client of each MIDI system (and
  // may wait on a JACK server); without `listPorts` the look is cheap and
  // leaves the lists empty.
  virtual OutputSurvey survey(bool listPorts) = 0;
  // Any thread: opens the default output by the device-choice order for the
  // next open(kDefaultOutput). False when nothing answers.
  virtual bool prepareDefault() = 0;
  // Any thread, with no connection to the synthesizer open.
  virtual void stopSynth() = 0;
  // The GUI thread: what the connection behind `handle` plays through.
  virtual OutputState stateOf(std::uint32_t handle) const = 0;
};

// The synthesizer's options as the settings give them: synth/soundfont before
// the system's soundfonts, synth/audio ("auto", "pulseaudio", "jack", "alsa")
// and synth/jack-autoconnect.
SynthOptions storedSynthOptions();

}  // namespace midi
