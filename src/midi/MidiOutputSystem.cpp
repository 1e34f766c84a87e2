// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/MidiOutputSystem.h"

#include <cstdio>

namespace midi {

// Starts from the fallback text, so a code that matches no case still gets a message. A long text
// is cut to size - 1 characters plus the ending zero; size 0 leaves the buffer untouched.
void standardMidiErrorText(MidiResult code, char* buffer, std::size_t size) {
  const char* text = "Unknown MIDI error.";
  switch (code) {
    case kMidiOk: text = "No error."; break;
    case kMidiBadDeviceId: text = "There is no MIDI output with that number."; break;
    case kMidiNotAnswering: text = "The MIDI output does not answer."; break;
    case kMidiInvalidHandle: text = "No MIDI output is open."; break;
    case kMidiSendFailed: text = "The MIDI message could not be sent."; break;
  }
  if (size > 0) std::snprintf(buffer, size, "%s", text);
}

}  // namespace midi
