#include "export/RecordingMidiSystem.h"

namespace songexport {

RecordingMidiSystem::RecordingMidiSystem(std::function<std::int64_t()> now) : now_(std::move(now)) {}

platform::MidiResult RecordingMidiSystem::deviceCapabilities(std::int16_t deviceId) {
  return deviceId == -1 ? platform::kMidiOk : platform::kMidiBadDeviceId;
}

int RecordingMidiSystem::deviceCount() { return 0; }

platform::MidiResult RecordingMidiSystem::open(std::int16_t deviceId, std::uint32_t& handle) {
  if (deviceId != -1) return platform::kMidiBadDeviceId;
  // Both keyboards open the output in turn; the second handle replaces the first.
  handle = open_ = nextHandle_++;
  return platform::kMidiOk;
}

platform::MidiResult RecordingMidiSystem::close(std::uint32_t handle) {
  if (handle == 0 || handle != open_) return platform::kMidiInvalidHandle;
  open_ = 0;
  return platform::kMidiOk;
}

platform::MidiResult RecordingMidiSystem::shortMessage(std::uint32_t handle, std::uint32_t packed) {
  if (handle == 0 || handle != open_) return platform::kMidiInvalidHandle;
  messages_.push_back({now_(), packed});
  return platform::kMidiOk;
}

void RecordingMidiSystem::errorText(platform::MidiResult code, char* buffer, std::size_t size) {
  platform::standardMidiErrorText(code, buffer, size);
}

}  // namespace songexport
