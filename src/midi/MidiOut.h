#pragma once
// The program's one MIDI output connection, shared by every keyboard, and
// the requests that turn into short messages on it. Failures are looked up
// and dropped: nothing here ever reports to a caller or to the user.
#include <cstdint>

namespace platform {
class MidiOutputSystem;
}

namespace MidiOut {

// The service behind the output; the program sets the system's own at start,
// tests a fake. Passing nullptr leaves the module with no service (all calls fail).
void setSystem(platform::MidiOutputSystem* system);
platform::MidiOutputSystem* system();

// The open handle, 0 when nothing is open.
std::uint32_t outputHandle();

bool FindMidiDevice(std::int16_t& deviceId);
bool OpenMidiOut(std::int16_t deviceId);
void CloseMidiOut();
void NoteOn(std::int16_t channel, std::int16_t note, std::int16_t velocity);
void NoteOff(std::int16_t channel, std::int16_t note);
void ControlChange(std::int16_t channel, std::int16_t controller, std::int16_t value);
void ProgramChange(std::int16_t channel, std::int16_t bank, std::int16_t program);
void SendShortMsg(std::int16_t status, std::int16_t data1, std::int16_t data2);
void ReportMidiError(std::int16_t code);

// The note-off of the release timer: sent only while that note is sounding on
// that channel (a note-on above velocity 0 went out and no note-off since).
// A silent program thus sends nothing, however many keys are idle.
void NoteOffIfSounding(std::int16_t channel, std::int16_t note);
bool IsSounding(std::int16_t channel, std::int16_t note);

}  // namespace MidiOut
