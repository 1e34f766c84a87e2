/*
 * Sends MIDI short messages to one output opened on a platform::MidiOutputSystem and remembers
 * which notes are sounding there. setSystem() has to come first, then OpenMidiOut(), for which
 * FindMidiDevice() can supply the id. Note, controller and program calls go through
 * SendShortMsg(), which packs the bytes, sends them and updates the note table only on success.
 * The state is global and unlocked, so calls from several threads need outside synchronisation.
 */
#include "midi/MidiOut.h"

#include <bitset>

#include "platform/midi/MidiOutputSystem.h"

namespace MidiOut {
namespace {

platform::MidiOutputSystem* g_system = nullptr;
std::uint32_t g_handle = 0;
// Notes sounding on the open output, by channel and note number.
std::bitset<16 * 128> g_sounding;

// Unpacks status, data1 and data2 from the lowest byte up: 0x643C92 is a note-on for channel 2,
// note 60, velocity 100, and sets bit 2 * 128 + 60 = 316.
void trackSounding(std::uint32_t packed) {
  const unsigned status = packed & 0xFF;
  const unsigned channel = status & 0x0F;
  const unsigned note = (packed >> 8) & 0xFF;
  const unsigned velocity = (packed >> 16) & 0xFF;
  // Keeps the index inside the table, whose last bit is 15 * 128 + 127 = 2047.
  if (note >= 128) return;
  const unsigned kind = status & 0xF0;
  if (kind == 0x90)
    g_sounding.set(channel * 128 + note, velocity > 0);
  else if (kind == 0x80)
    g_sounding.reset(channel * 128 + note);
}

}  // namespace

void setSystem(platform::MidiOutputSystem* system) {
  // The old handle is forgotten, not closed, so an open output needs CloseMidiOut() before the
  // system is swapped.
  g_system = system;
  g_handle = 0;
  g_sounding.reset();
}

platform::MidiOutputSystem* system() { return g_system; }

std::uint32_t outputHandle() { return g_handle; }

bool FindMidiDevice(std::int16_t& deviceId) {
  if (!g_system) return false;
  // Device -1 is preferred; otherwise the lowest id that answers wins. On failure deviceId is left
  // untouched.
  if (g_system->deviceCapabilities(-1) == platform::kMidiOk) {
    deviceId = -1;
    return true;
  }
  const auto count = static_cast<std::int16_t>(g_system->deviceCount());
  for (std::int16_t id = 0; id < count; ++id) {
    if (g_system->deviceCapabilities(id) == platform::kMidiOk) {
      deviceId = id;
      return true;
    }
  }
  return false;
}

bool OpenMidiOut(std::int16_t deviceId) {
  // The previous output is closed first, so a failed open leaves none open.
  CloseMidiOut();
  if (!g_system) return false;
  std::uint32_t handle = 0;
  const platform::MidiResult result = g_system->open(deviceId, handle);
  if (result != platform::kMidiOk)
    ReportMidiError(static_cast<std::int16_t>(result));
  else
    g_handle = handle;
  return g_handle != 0;
}

void CloseMidiOut() {
  if (g_handle == 0) return;
  if (g_system) {
    const platform::MidiResult result = g_system->close(g_handle);
    if (result != platform::kMidiOk) ReportMidiError(static_cast<std::int16_t>(result));
  }
  g_handle = 0;
  g_sounding.reset();
}

void NoteOn(std::int16_t channel, std::int16_t note, std::int16_t velocity) {
  SendShortMsg(static_cast<std::int16_t>(0x90 + channel), note, velocity);
}

void NoteOff(std::int16_t channel, std::int16_t note) {
  SendShortMsg(static_cast<std::int16_t>(0x80 + channel), note, 0);
}

void NoteOffIfSounding(std::int16_t channel, std::int16_t note) {
  if (IsSounding(channel, note)) NoteOff(channel, note);
}

bool IsSounding(std::int16_t channel, std::int16_t note) {
  if (channel < 0 || channel > 15 || note < 0 || note > 127) return false;
  return g_sounding.test(std::size_t(channel) * 128 + std::size_t(note));
}

void ControlChange(std::int16_t channel, std::int16_t controller, std::int16_t value) {
  SendShortMsg(static_cast<std::int16_t>(0xB0 + channel), controller, value);
}

void ProgramChange(std::int16_t channel, std::int16_t bank, std::int16_t program) {
  // The bank goes first because a bank select takes effect with the program change that follows
  // it.
  ControlChange(channel, 0, bank);
  SendShortMsg(static_cast<std::int16_t>(0xC0 + channel), program, 0);
}

void SendShortMsg(std::int16_t status, std::int16_t data1, std::int16_t data2) {
  // data1 x 256 must fit a signed 16-bit value: note numbers of 128 and more
  // (possible with the highest Tone and Pitch) are simply not sent.
  if (data1 >= 128) return;
  const auto packed = static_cast<std::uint32_t>(std::int32_t(data2) * 65536 +
                                                 std::int32_t(data1) * 256 + std::int32_t(status));
  const platform::MidiResult result =
      g_system ? g_system->shortMessage(g_handle, packed) : platform::kMidiInvalidHandle;
  if (result != platform::kMidiOk) {
    // A message that failed leaves g_sounding as it was.
    ReportMidiError(static_cast<std::int16_t>(result));
    return;
  }
  trackSounding(packed);
}

void ReportMidiError(std::int16_t code) {
  char text[128];
  if (g_system)
    g_system->errorText(code, text, sizeof text);
  else
    platform::standardMidiErrorText(code, text, sizeof text);
  // The text is looked up and dropped: no message box, no log, no retry.
}

}  // namespace MidiOut
