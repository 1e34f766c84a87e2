// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's outputs for tests of the output supervisor and the sound
// settings: ports and a synthesizer that tests switch on and off, every
// message kept with what it went to; and background work that waits until
// the test lets it run, as a slow sound server would.
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "midi/MidiOutputSystem.h"
#include "midi/OutputSupervisor.h"
#include "midi/OwnPortOutput.h"
#include "midi/RecoverableOutputs.h"
#include "platform/BackgroundWork.h"
#include "platform/Settings.h"
#include "support/FakeMidiSystem.h"

// Ports and a synthesizer that tests switch on and off; every message is
// kept with what it went to.
class FakeOutputs : public midi::MidiOutputSystem, public midi::RecoverableOutputs {
 public:
  std::vector<std::string> ports;
  std::string capturePath;
  std::vector<std::string> sources;  // MIDI sources for the input
  // The choices, in a settings file of their own, read as the system reads them.
  QTemporaryDir settingsFolder;
  platform::Settings settings{settingsFolder.path() + "/Tastiva.conf"};
  bool synthRunning = false;
  bool synthAnswering = true;  // its sound server asks for sound
  bool synthCanStart = true;   // a sound server is there to start it on
  std::string soundServerSockets;  // what the look finds of the servers' sockets
  std::string jackServerSocket;    // and of the JACK server's alone
  std::string refusedSoundfont;  // the chosen soundfont the synthesizer did not load
  int synthStops = 0;
  bool ownPortThere = true;         // an ALSA sequencer or a JACK server takes the own port
  unsigned ownPortListeners = 0;    // connections made to the own port so far
  std::vector<std::string> sent;  // "synth 90 3C 7F", "port:NAME 80 3C 00", "own 90 3C 7F"

  midi::MidiResult check(const std::string&) override { return prepareDefault() ? midi::MidiResult::Ok : midi::MidiResult::NotAnswering; }
  std::vector<std::string> portNames() override { return {}; }
  midi::MidiResult open(const std::string&, std::uint32_t& handle) override {
    if (!prepared_) prepareDefault();
    if (!prepared_) return midi::MidiResult::NotAnswering;
    handle = nextHandle_++;
    open_[handle] = *std::exchange(prepared_, std::nullopt);
    return midi::MidiResult::Ok;
  }
  midi::MidiResult close(std::uint32_t handle) override { return open_.erase(handle) ? midi::MidiResult::Ok : midi::MidiResult::InvalidHandle; }
  midi::MidiResult send(std::uint32_t handle, const midi::Message& message) override {
    const auto found = open_.find(handle);
    if (found == open_.end()) return midi::MidiResult::InvalidHandle;
    const midi::OutputState& to = found->second;
    const bool toPort = to.kind == midi::OutputState::Kind::Port;
    const bool toOwnPort = to.kind == midi::OutputState::Kind::OwnPort;
    if (toPort && std::find(ports.begin(), ports.end(), to.name) == ports.end()) return midi::MidiResult::SendFailed;
    if (toOwnPort && !ownPortThere) return midi::MidiResult::SendFailed;
    sent.push_back((toPort ? "port:" + to.name : std::string(toOwnPort ? "own" : "synth")) + " " + messageText(message));
    return midi::MidiResult::Ok;
  }
  int portLooks = 0;  // looks that listed the ports
  std::function<void()> synthStopping;  // the synthesizer is taken down, to come up again
  midi::OutputSurvey survey(bool listPorts) override {
    midi::OutputSurvey s;
    if (listPorts) ++portLooks;
    if (listPorts)
      for (const std::string& name : ports) s.ports.push_back({midi::MidiPortSystem::Jack, name});
    s.synthAnswering = synthRunning && synthAnswering;
    s.chosenPort = settings.midiOutput();
    s.chosenSource = settings.midiInput();
    s.capturePath = capturePath;
    if (listPorts) s.ownPortThere = ownPortThere;
    s.ownPortListeners = ownPortListeners;
    s.soundServerSockets = soundServerSockets;
    s.jackServerSocket = jackServerSocket;
    if (listPorts)
      for (const std::string& name : sources) s.sources.push_back({midi::MidiPortSystem::Alsa, name});
    return s;
  }
  bool prepareDefault() override {
    prepared_.reset();
    const std::string chosenPort = settings.midiOutput();
    if (!capturePath.empty()) {
      prepared_ = midi::OutputState::capture(capturePath);
    } else if (chosenPort == midi::kOwnPortChoice && ownPortThere) {
      prepared_ = midi::OutputState::ownPort();
    } else if (!chosenPort.empty() && std::find(ports.begin(), ports.end(), chosenPort) != ports.end()) {
      prepared_ = midi::OutputState::port(chosenPort, midi::MidiPortSystem::Jack);
    } else if (synthRunning || (synthCanStart && (synthRunning = true))) {
      midi::OutputState synth;
      synth.kind = midi::OutputState::Kind::BuiltInSynth;
      synth.audioDriver = "jack";
      synth.bufferMs = 5.333;
      synth.soundfont = "/usr/share/sounds/sf2/default-GM.sf2";
      prepared_ = synth;
    }
    return prepared_.has_value();
  }
  void stopSynth() override {
    if (synthStopping) synthStopping();
    synthRunning = false;
    synthAnswering = true;  // a new engine starts answering
    ++synthStops;
  }
  midi::OutputState stateOf(std::uint32_t handle) const override {
    const auto found = open_.find(handle);
    if (found == open_.end()) return {};
    midi::OutputState state = found->second;
    // As the system's: the settings are read at each look.
    if (state.kind == midi::OutputState::Kind::BuiltInSynth) state.refusedSoundfont = refusedSoundfont;
    return state;
  }

 private:
  std::optional<midi::OutputState> prepared_;
  std::map<std::uint32_t, midi::OutputState> open_;
  std::uint32_t nextHandle_ = 1;
};

// Jobs wait until the test lets them run, as a slow sound server would.
class HeldWork : public platform::BackgroundWork {
 public:
  bool holding = false;
  std::deque<std::pair<std::function<void()>, std::function<void()>>> waiting;
  void run(std::function<void()> job, std::function<void()> done) override {
    waiting.emplace_back(std::move(job), std::move(done));
    if (!holding) finishAll();
  }
  void finishFirst() { runFirstJob()(); }
  void finishAll() {
    while (!waiting.empty()) finishFirst();
  }
  // Runs the first job alone: the test hands back its end when it will.
  std::function<void()> runFirstJob() {
    auto [job, done] = std::move(waiting.front());
    waiting.pop_front();
    job();
    return done;
  }
  void waitIdle(int) override {}
};
