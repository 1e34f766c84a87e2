// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/SystemMidi.h"

#include <algorithm>
#include <utility>

#include "midi/CaptureMidiOutput.h"
#include "midi/FluidSynthGlue.h"
#include "midi/JackOwnPorts.h"
#include "midi/MidiInput.h"
#include "midi/OwnPortOutput.h"
#include "midi/SoundServerSockets.h"
#include "platform/Settings.h"

namespace midi {

// Opens MIDI outputs and keeps them by handle for sending and closing. The default output is the
// capture file, else the port chosen in the settings, else the built-in synthesizer.
// prepareDefault() can do that opening ahead of time and leaves the result in probed_ and
// probedSynth_, guarded by probedMutex_, where openDefault() picks it up. survey() and stateOf()
// report what the system offers and what a connection plays through.
SynthOptions storedSynthOptions() {
  SynthOptions options;
  options.soundfonts = programSoundfonts();
  const platform::Settings settings;
  const QString audio = settings.audioSystem();
  // With "auto" the driver stays as SynthOptions sets it up.
  if (audio != "auto") options.audioDriver = audio.toStdString();
  options.jackAutoconnect = settings.jackAutoconnect();
  return options;
}

SystemMidi::SystemMidi() = default;

SystemMidi::~SystemMidi() = default;

bool SystemMidi::startSynth(bool inBackground) {
  if (!inBackground) return synth_.start(storedSynthOptions());
  synth_.startLoading(storedSynthOptions());
  // A synthesizer still loading counts as started, so a connection can be made to it before its
  // soundfont is there.
  return synth_.running() || synth_.loading();
}

SystemMidi::Opened SystemMidi::openCaptureOrChosenPort() {
  const std::string capture = captureFileFromEnvironment();
  if (auto connection = openCaptureOutput(capture))
    return {std::move(connection), OutputState::capture(capture)};
  const std::string name = platform::Settings().midiOutput();
  if (name.empty()) return {};
  if (name == kOwnPortChoice) {
    if (auto connection = openOwnPort()) return {std::move(connection), OutputState::ownPort()};
    // A chosen own port that does not open gives an empty result, as a missing named port does;
    // the default output then falls to the synthesizer.
    return {};
  }
  return openPort(name);
}

SystemMidi::Opened SystemMidi::openPort(const std::string& name) {
  // Opening by name checks that the port exists, with one client per system.
  for (MidiPortSystem system : {MidiPortSystem::Alsa, MidiPortSystem::Jack})
    if (auto connection = openMidiPort({system, name}))
      return {std::move(connection), OutputState::port(name, system)};
  return {};
}

SystemMidi::Opened SystemMidi::connectSynth() {
  OutputState state;
  state.kind = OutputState::Kind::BuiltInSynth;
  return {synth_.connect(), state};
}

// Uses start() and not startLoading(), so the answer is that of the start itself; check() passes
// synthInBackground_ instead.
bool SystemMidi::prepareDefault() { return prepareDefault(/*synthInBackground=*/false); }

bool SystemMidi::prepareDefault(bool synthInBackground) {
  // Opened before the lock is taken, so that a server slow to answer does not hold up an
  // openDefault() on another thread. Only the result is stored under the lock, in place of an
  // earlier one that was not picked up.
  Opened opened = openCaptureOrChosenPort();
  const bool synth = !opened.connection && startSynth(synthInBackground);
  const std::lock_guard lock(probedMutex_);
  probed_ = std::move(opened);
  probedSynth_ = synth;
  return probed_.connection || probedSynth_;
}

SystemMidi::Opened SystemMidi::openDefault() {
  {
    const std::lock_guard lock(probedMutex_);
    // Cleared whatever happens next: a preparation serves one open. The synthesizer may have
    // stopped since, so it is asked again before connecting.
    const bool synthPrepared = std::exchange(probedSynth_, false);
    if (probed_.connection) return std::exchange(probed_, {});
    if (synthPrepared && (synth_.running() || synth_.loading())) return connectSynth();
  }
  // Nothing usable was prepared, so the whole order is gone through here, on the caller's thread.
  if (Opened opened = openCaptureOrChosenPort(); opened.connection) return opened;
  if (!startSynth(synthInBackground_)) return {};
  return connectSynth();
}

MidiResult SystemMidi::check(const std::string& port) {
  // For the default output the check does the opening and keeps the result for the next open(); a
  // named port is only looked up in the list.
  if (port == kDefaultOutput) return prepareDefault(synthInBackground_) ? MidiResult::Ok : MidiResult::NotAnswering;
  const std::vector<std::string> names = portNames();
  return std::find(names.begin(), names.end(), port) != names.end() ? MidiResult::Ok : MidiResult::NoSuchPort;
}

std::vector<std::string> SystemMidi::portNames() {
  std::vector<std::string> names;
  for (const MidiPort& port : listMidiPorts()) names.push_back(port.name);
  return names;
}

MidiResult SystemMidi::open(const std::string& port, std::uint32_t& handle) {
  Opened opened = port == kDefaultOutput ? openDefault() : openPort(port);
  if (!opened.connection) return port == kDefaultOutput ? MidiResult::NotAnswering : MidiResult::NoSuchPort;
  // 0 is never given out as a handle: a counter that wrapped round to 0 goes on at 1.
  if (nextHandle_ == 0) ++nextHandle_;
  handle = nextHandle_++;
  connections_[handle] = std::move(opened);
  return MidiResult::Ok;
}

MidiResult SystemMidi::close(std::uint32_t handle) {
  // Erasing the entry drops the connection with it; erase() returns 0 for a handle not in the map.
  return connections_.erase(handle) ? MidiResult::Ok : MidiResult::InvalidHandle;
}

MidiResult SystemMidi::send(std::uint32_t handle, const Message& message) {
  const auto found = connections_.find(handle);
  if (found == connections_.end()) return MidiResult::InvalidHandle;
  return found->second.connection->send(message) ? MidiResult::Ok : MidiResult::SendFailed;
}

OutputSurvey SystemMidi::survey(bool listPorts) {
  OutputSurvey survey;
  if (listPorts) {
    survey.ports = listMidiPorts();
    survey.sources = MidiInput::listSources();
  }
  const platform::Settings settings;
  survey.chosenSource = settings.midiInput();
  survey.synthAnswering = synth_.answering();
  // A failed start counts here only when the soundfont was the cause.
  survey.synthLoadFailed = synth_.loadFailed() && synth_.soundfontFailed();
  survey.chosenPort = settings.midiOutput();
  survey.capturePath = captureFileFromEnvironment();
  if (listPorts) {
    // The own ports come back after their JACK server did, whatever plays,
    // and come with a server that started after the program.
    jackOwnPorts().recover();
    if (survey.chosenPort == kOwnPortChoice) survey.ownPortThere = ownPortThere();
  }
  // Read after recover(), so a look that lists the ports tells how that call left them.
  survey.ownPortsLost = jackOwnPorts().lost();
  survey.ownPortListeners = jackOwnPorts().listenersConnected();
  survey.soundServerSockets = soundServerSockets();
  survey.jackServerSocket = jackServerSocket();
  return survey;
}

void SystemMidi::stopSynth() {
  {
    const std::lock_guard lock(probedMutex_);
    // Forgotten before the stop, so that a later openDefault() goes through startSynth() and does
    // not rely on the start being undone here.
    probedSynth_ = false;
  }
  synth_.stop();
}

OutputState SystemMidi::stateOf(std::uint32_t handle) const {
  const auto found = connections_.find(handle);
  if (found == connections_.end()) return {};
  // A copy: the synthesizer's details are filled in afresh at each call and the stored state stays
  // as it was at opening.
  OutputState state = found->second.state;
  if (state.kind == OutputState::Kind::BuiltInSynth) {  // it may have been loading when connected
    state.loading = synth_.loading();
    state.audioDriver = synth_.audioDriver();
    state.bufferMs = synth_.bufferMilliseconds();
    state.soundfont = synth_.soundfont();
    // The system's soundfont plays in place of one chosen that did not load.
    const std::string chosen = platform::Settings().soundfont().toStdString();
    // With a.sf2 chosen and b.sf2 in use, a.sf2 is the refused one. While no soundfont is in use,
    // none is called refused.
    if (!state.soundfont.empty() && !chosen.empty() && chosen != state.soundfont) state.refusedSoundfont = chosen;
  }
  return state;
}

SystemMidi& systemMidi() {
  // Made at the first call and shared by all callers; C++ runs this initialization once even when
  // threads arrive together.
  static SystemMidi system;
  return system;
}

}  // namespace midi
