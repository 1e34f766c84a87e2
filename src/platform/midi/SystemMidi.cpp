/*
 * Opens MIDI outputs, hands them out as numeric handles and sends short messages through them.
 * Device -1 is the default output: the capture output if it opens, else the port named in the
 * settings, else the synthesizer; other ids index the listed ports. Asking for the capabilities of
 * -1 really opens or starts that output, and the next open of -1 takes over the result. A
 * connection belongs to the handle table until its handle is closed.
 */
#include "platform/midi/SystemMidi.h"

#include <QSettings>
#include <QStandardPaths>
#include <utility>

#include "platform/midi/CaptureMidiOutput.h"

namespace platform {
namespace {

std::string captureFile() { return qEnvironmentVariable("TASTIVA_MIDI_CAPTURE").toStdString(); }

// The program's settings file (what QSettings("Tastiva", "Tastiva") reads),
// located afresh on each read: QSettings itself fixes the folder once per process.
std::string setting(const char* key) {
  const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                       "/Tastiva/Tastiva.conf";
  return QSettings(file, QSettings::IniFormat).value(key).toString().toStdString();
}

}  // namespace

SystemMidi::SystemMidi() = default;

SystemMidi::~SystemMidi() = default;

bool SystemMidi::startSynth() {
  std::vector<std::string> soundfonts = BuiltInSynth::systemSoundfonts();
  const std::string chosen = setting("synth/soundfont");
  // The chosen soundfont goes in front; the system's own stay in the list behind it.
  if (!chosen.empty()) soundfonts.insert(soundfonts.begin(), chosen);
  return synth_.start(soundfonts);
}

std::unique_ptr<MidiConnection> SystemMidi::openCaptureOrChosenPort() {
  if (auto capture = openCaptureOutput(captureFile())) return capture;
  const std::string name = setting("midi/output");
  if (name.empty()) return nullptr;
  // Opening by name checks that the port exists, with one client per system.
  for (MidiPortSystem system : {MidiPortSystem::Alsa, MidiPortSystem::Jack})
    if (auto port = openMidiPort({system, name})) return port;
  return nullptr;
}

bool SystemMidi::defaultAnswers() {
  checkedDefault_ = openCaptureOrChosenPort();
  // The synthesizer starts only when neither capture nor port opened, so at most one of the two
  // results is set.
  checkedSynth_ = !checkedDefault_ && startSynth();
  return checkedDefault_ || checkedSynth_;
}

std::unique_ptr<MidiConnection> SystemMidi::openDefault() {
  // Cleared whichever branch follows, so one check serves one open. Moving checkedDefault_ out
  // leaves it null in the same way, and a second open of -1 searches afresh.
  const bool synthChecked = std::exchange(checkedSynth_, false);
  if (checkedDefault_) return std::move(checkedDefault_);
  if (synthChecked && synth_.running()) return synth_.connect();
  if (auto connection = openCaptureOrChosenPort()) return connection;
  if (!startSynth()) return nullptr;
  return synth_.connect();
}

const MidiPort* SystemMidi::port(std::int16_t deviceId) {
  // The first use lists the ports. Ids then refer to that list until deviceCount() replaces it,
  // which also ends the validity of pointers returned from here.
  if (!portsListed_) deviceCount();
  if (deviceId < 0 || std::size_t(deviceId) >= ports_.size()) return nullptr;
  return &ports_[std::size_t(deviceId)];
}

MidiResult SystemMidi::deviceCapabilities(std::int16_t deviceId) {
  if (deviceId == -1) return defaultAnswers() ? kMidiOk : kMidiNotAnswering;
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
  // Handle 0 is never given out: a counter standing at 0 moves on to 1 first.
  if (nextHandle_ == 0) ++nextHandle_;
  handle = nextHandle_++;
  connections_[handle] = std::move(connection);
  return kMidiOk;
}

MidiResult SystemMidi::close(std::uint32_t handle) {
  // Erasing destroys the connection; a handle unknown or already closed erases nothing and is
  // reported as invalid.
  return connections_.erase(handle) ? kMidiOk : kMidiInvalidHandle;
}

MidiResult SystemMidi::shortMessage(std::uint32_t handle, std::uint32_t packed) {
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

}  // namespace platform
