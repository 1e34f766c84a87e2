#include "midi/SystemMidi.h"

#include <utility>

#include "midi/CaptureMidiOutput.h"
#include "midi/FluidSynthGlue.h"
#include "platform/SettingsFile.h"

namespace midi {
namespace {

std::string captureFile() { return qEnvironmentVariable("TASTIVA_MIDI_CAPTURE").toStdString(); }


}  // namespace

SystemMidi::SystemMidi() = default;

SystemMidi::~SystemMidi() = default;

bool SystemMidi::startSynth() {
  return synth_.start(programSoundfonts());
}

std::unique_ptr<MidiConnection> SystemMidi::openCaptureOrChosenPort() {
  if (auto capture = openCaptureOutput(captureFile())) return capture;
  const std::string name = platform::storedSetting("midi/output").toStdString();
  if (name.empty()) return nullptr;
  // Opening by name checks that the port exists, with one client per system.
  for (MidiPortSystem system : {MidiPortSystem::Alsa, MidiPortSystem::Jack})
    if (auto port = openMidiPort({system, name})) return port;
  return nullptr;
}

bool SystemMidi::probeDefaultOutput() {
  probedDefault_ = openCaptureOrChosenPort();
  probedSynth_ = !probedDefault_ && startSynth();
  return probedDefault_ || probedSynth_;
}

std::unique_ptr<MidiConnection> SystemMidi::openDefault() {
  const bool synthChecked = std::exchange(probedSynth_, false);
  if (probedDefault_) return std::move(probedDefault_);
  if (synthChecked && synth_.running()) return synth_.connect();
  if (auto connection = openCaptureOrChosenPort()) return connection;
  if (!startSynth()) return nullptr;
  return synth_.connect();
}

const MidiPort* SystemMidi::port(std::int16_t deviceId) {
  if (!portsListed_) deviceCount();
  if (deviceId < 0 || std::size_t(deviceId) >= ports_.size()) return nullptr;
  return &ports_[std::size_t(deviceId)];
}

MidiResult SystemMidi::checkDevice(std::int16_t deviceId) {
  if (deviceId == -1) return probeDefaultOutput() ? kMidiOk : kMidiNotAnswering;
  return port(deviceId) ? kMidiOk : kMidiBadDeviceId;
}

int SystemMidi::deviceCount() {
  ports_ = listMidiPorts();
  portsListed_ = true;
  return int(ports_.size());
}

MidiResult SystemMidi::open(std::int16_t deviceId, std::uint32_t& handle) {
  std::unique_ptr<MidiConnection> connection;
  if (deviceId == -1) {
    connection = openDefault();
  } else {
    const MidiPort* chosen = port(deviceId);
    if (!chosen) return kMidiBadDeviceId;
    connection = openMidiPort(*chosen);
  }
  if (!connection) return kMidiNotAnswering;
  if (nextHandle_ == 0) ++nextHandle_;
  handle = nextHandle_++;
  connections_[handle] = std::move(connection);
  return kMidiOk;
}

MidiResult SystemMidi::close(std::uint32_t handle) {
  return connections_.erase(handle) ? kMidiOk : kMidiInvalidHandle;
}

MidiResult SystemMidi::sendShortMessage(std::uint32_t handle, std::uint32_t packed) {
  const auto found = connections_.find(handle);
  if (found == connections_.end()) return kMidiInvalidHandle;
  return found->second->send(packed) ? kMidiOk : kMidiSendFailed;
}

void SystemMidi::errorText(MidiResult code, char* buffer, std::size_t size) {
  standardMidiErrorText(code, buffer, size);
}

SystemMidi& systemMidi() {
  static SystemMidi system;
  return system;
}

}  // namespace midi
