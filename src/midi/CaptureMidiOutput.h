// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The capture output: every short message becomes one line of a text file,
// "<monotonic microseconds> SS D1 D2" in upper-case hex, written to the OS at
// once, so tests, benchmarks and people see exactly what the program sends.
#include <memory>
#include <string>

#include "midi/MidiConnection.h"

namespace midi {

// The file named by the environment variable TASTIVA_MIDI_CAPTURE; empty
// when it names none.
std::string captureFileFromEnvironment();

// Opens `path` for appending (created when missing, never truncated);
// nullptr when it cannot be opened for writing.
std::unique_ptr<MidiConnection> openCaptureOutput(const std::string& path);

// Why `path` cannot be opened as openCaptureOutput opens it: the system's
// error number, 0 when it can (it is then created when missing).
int captureOutputError(const std::string& path);

}  // namespace midi
