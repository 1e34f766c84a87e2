// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/OutputSupervisor.h"

#include <algorithm>
#include <utility>

#include "midi/FluidSynthGlue.h"
#include "midi/MidiOutput.h"
#include "midi/MidiOutputSystem.h"
#include "midi/OwnPortOutput.h"
#include "platform/BackgroundWork.h"
#include "platform/Timer.h"

namespace midi {
namespace {

bool hasPort(const std::vector<MidiPort>& ports, const std::string& name) {
  return std::any_of(ports.begin(), ports.end(), [&](const MidiPort& p) { return p.name == name; });
}

}  // namespace

OutputSupervisor::OutputSupervisor(Services services) : services_(std::move(services)) {}

OutputSupervisor::~OutputSupervisor() {
  *alive_ = false;
  // A job still opening an output touches the system's outputs, which go
  // when the program ends: it gets a moment to finish.
  services_.work->waitIdle(kJobLimitMs);
}

void OutputSupervisor::runJob(std::function<void()> job, std::function<void()> done) {
  busy_ = true;
  jobStartedUs_ = services_.timers->nowMicroseconds();
  std::weak_ptr<bool> alive = alive_;
  services_.work->run(std::move(job), [this, alive, done = std::move(done)] {
    if (alive.expired() || !*alive.lock()) return;
    busy_ = false;
    done();
    if (!busy_ && pending_) std::exchange(pending_, {})();
    // A job that a busy server kept past the second made that second's look
    // wait: it is made now, not a second later.
    if (!busy_ && std::exchange(lookWaiting_, false)) survey();
  });
  changed();
}

void OutputSupervisor::whenIdle(std::function<void()> action) {
  if (busy_)
    pending_ = std::move(action);
  else
    action();
}

void OutputSupervisor::restartSynthIfPlaying() {
  if (services_.system->stateOf(services_.output->handle()).kind != OutputState::Kind::BuiltInSynth) return;
  services_.output->releaseSounding();
  services_.output->close();
  reopen(true);
}

void OutputSupervisor::changed() {
  if (changed_) changed_();
}

void OutputSupervisor::survey() {
  if (busy_) {
    lookWaiting_ = true;
    changed();  // the line may now say that the sound server does not answer
    return;
  }
  const OutputState::Kind playing = services_.system->stateOf(services_.output->handle()).kind;
  // A chosen port is looked for every second, whether it plays (it may go)
  // or not (it may come back). Own ports that their JACK server took down
  // are opened again by a look that lists.
  // Silence with nothing chosen needs no list: what comes back is the
  // synthesizer, tried when a sound server's socket comes.
  // A JACK server that came or went since the last list is listed too: one
  // started later takes the own ports (Tastiva:midi_in) whatever plays, not
  // only when the synthesizer is tried on it. In silence a try that is due
  // comes first: the list would keep it waiting.
  const bool serverToList = survey_.jackServerSocket != jackSocketAtListing_ &&
                            !(playing == OutputState::Kind::None && retryDue());
  const bool listPorts = lookingClosely_ || playing == OutputState::Kind::Port || !survey_.chosenPort.empty() ||
                         !survey_.chosenSource.empty() || survey_.ownPortsLost || serverToList;
  RecoverableOutputs* system = services_.system;
  if (!listPorts) {
    surveyed(system->survey(false), /*portsListed=*/false);
    return;
  }
  auto result = std::make_shared<OutputSurvey>();
  runJob([system, result] { *result = system->survey(true); },
         [this, result] { surveyed(std::move(*result), /*portsListed=*/true); });
}

void OutputSupervisor::surveyed(OutputSurvey survey, bool portsListed) {
  if (!portsListed) {  // the lists stay as the last look that made them found them
    survey.ports = std::move(survey_.ports);
    survey.sources = std::move(survey_.sources);
    survey.ownPortThere = survey_.ownPortThere;
  }
  survey_ = std::move(survey);
  const bool newListener = std::exchange(ownPortListenersHeard_, survey_.ownPortListeners) != survey_.ownPortListeners;
  const OutputState state = services_.system->stateOf(services_.output->handle());
  switch (state.kind) {
    case OutputState::Kind::Capture: break;
    case OutputState::Kind::Port:
      if (portsListed && !hasPort(survey_.ports, state.name)) {
        services_.output->forget();
        lost_ = true;
        reopen(false);
      }
      break;
    case OutputState::Kind::OwnPort:
      if (portsListed && !survey_.ownPortThere) {
        services_.output->forget();
        lost_ = true;
        reopen(false);
      } else if (newListener && services_.reopened) {
        services_.reopened();  // a program that connects hears the instruments chosen
      }
      break;
    case OutputState::Kind::BuiltInSynth:
      if (!survey_.synthAnswering) {
        services_.output->forget();
        lost_ = true;
        soundfontFailed_ = survey_.synthLoadFailed;
        reopen(true);
      } else if (portsListed && chosenPortThere()) {
        reopen(false);  // back to the chosen port
      }
      break;
    case OutputState::Kind::None:
      // A synthesizer left running without its sound server is brought up anew.
      if (retryDue()) reopen(!survey_.synthAnswering);
      break;
  }
  if (portsListed) {
    jackSocketAtListing_ = survey_.jackServerSocket;
    reconnectSourceIfBack();
  }
  changed();
  // A JACK server's socket that the cheap look found new is listed in the same second.
  if (!portsListed && !busy_ && survey_.jackServerSocket != jackSocketAtListing_) OutputSupervisor::survey();
}

void OutputSupervisor::reconnectSourceIfBack() {
  const std::string& chosen = survey_.chosenSource;
  if (chosen.empty()) return;
  const bool there = std::any_of(survey_.sources.begin(), survey_.sources.end(),
                                 [&](const MidiPort& source) { return source.name == chosen; });
  if (!there) {
    // A port of that name that comes back is a new one.
    if (!inputConnectedTo_.empty() && services_.sourceGone) services_.sourceGone();
    inputConnectedTo_.clear();
    return;
  }
  if (inputConnectedTo_ != chosen && !busy_) connectInput(chosen);
}

bool OutputSupervisor::retryDue() const {
  if (survey_.soundServerSockets != socketsAtAttempt_) return true;
  const int doublings = std::clamp(failedAttempts_ - 1, 0, 4);
  const std::int64_t intervalMs = std::min(kRetryIntervalMs << doublings, kLongestRetryIntervalMs);
  // Due on the look nearest the interval: the looks' own jitter must not make it one more.
  return services_.timers->nowMicroseconds() - lastAttemptUs_ >= (intervalMs - kSurveyIntervalMs / 2) * 1000;
}

void OutputSupervisor::reopen(bool restartSynth) {
  lastAttemptUs_ = services_.timers->nowMicroseconds();
  socketsAtAttempt_ = survey_.soundServerSockets;
  auto answered = std::make_shared<bool>(false);
  RecoverableOutputs* system = services_.system;
  runJob(
      [system, restartSynth, answered] {
        if (restartSynth) system->stopSynth();
        *answered = system->prepareDefault();
      },
      [this, answered] { opened(*answered); });
}

void OutputSupervisor::opened(bool answered) {
  if (answered && services_.output->switchTo(kDefaultOutput) && services_.reopened) services_.reopened();
  failedAttempts_ = services_.output->handle() == 0 ? failedAttempts_ + 1 : 0;
  if (lost_ && (services_.output->handle() != 0 || soundfontFailed_)) {
    lost_ = false;
    const FallBack why = std::exchange(soundfontFailed_, false) ? FallBack::SoundfontDidNotLoad : FallBack::SoundWentAway;
    if (services_.fellBack) services_.fellBack(why);
  }
  changed();
}

OutputSupervisor::Playing OutputSupervisor::playing() const {
  Playing now;
  now.output = services_.system->stateOf(services_.output->handle());
  now.serverNotAnswering = now.output.kind == OutputState::Kind::None && busy_ &&
                           services_.timers->nowMicroseconds() - jobStartedUs_ > kJobLimitMs * 1000;
  return now;
}

bool OutputSupervisor::chosenPortThere() const {
  if (survey_.chosenPort == kOwnPortChoice) return survey_.ownPortThere;
  return !survey_.chosenPort.empty() && hasPort(survey_.ports, survey_.chosenPort);
}

void OutputSupervisor::chooseBuiltInSynth() { choosePort({}); }

void OutputSupervisor::choosePort(const std::string& name) {
  survey_.chosenPort = name;
  changed();
  if (!survey_.capturePath.empty()) return;  // the capture file wins over every choice
  // A look under way may have switched to it already.
  whenIdle([this, name] {
    if (!playingChoice(name)) reopen(false);
  });
}

bool OutputSupervisor::playingChoice(const std::string& choice) const {
  const OutputState state = services_.system->stateOf(services_.output->handle());
  if (choice.empty()) return state.kind == OutputState::Kind::BuiltInSynth;
  if (choice == kOwnPortChoice) return state.kind == OutputState::Kind::OwnPort;
  return state.kind == OutputState::Kind::Port && state.name == choice;
}

void OutputSupervisor::chooseSource(const std::string& name) {
  survey_.chosenSource = name;
  changed();
  whenIdle([this, name] { connectInput(name); });
}

void OutputSupervisor::connectInput(const std::string& source) {
  if (!services_.connectInput) return;
  auto connect = services_.connectInput;
  auto connected = std::make_shared<bool>(false);
  runJob([connect, source, connected] { *connected = connect(source); },
         [this, source, connected] {
           inputConnectedTo_ = *connected ? source : std::string();
           changed();
         });
}

void OutputSupervisor::chooseSoundfont(const QString& path, std::function<void(bool loads)> done) {
  whenIdle([this, path, done = std::move(done)] {
    auto loads = std::make_shared<bool>(false);
    const std::string file = path.toStdString();
    runJob([file, loads] { *loads = soundfontLoads(file); },
           [this, path, loads, done] {
             if (!*loads) {
               done(false);
               return changed();
             }
             done(true);
             // The synthesizer comes up again with the new soundfont.
             restartSynthIfPlaying();
           });
  });
}

void OutputSupervisor::chooseAudioSystem(const QString& /*name*/) {
  whenIdle([this] { restartSynthIfPlaying(); });
}

void OutputSupervisor::chooseJackAutoconnect(bool /*connect*/) {
  whenIdle([this] { restartSynthIfPlaying(); });
}

}  // namespace midi
