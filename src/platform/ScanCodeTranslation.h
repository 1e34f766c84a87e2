// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit's native key codes as DirectInput scan codes: the PC set-1 make
// code of the physical key, plus 128 for keys with the extended prefix.
// Keyed on the physical key only, so Num Lock and the layout change nothing.
#include <cstdint>

class QKeyEvent;

namespace platform {

constexpr int kUnknownScanCode = -1;

// X11 and Wayland: xkb keycodes, which are the evdev code + 8.
int scanCodeFromXkbKeycode(std::uint32_t keycode);
// Windows: the native scan code with the extended flag in bit 8, and the
// virtual key, which tells Pause from Num Lock (they share scan code 0x45).
int scanCodeFromWindows(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey);
// The scan code of a key event on the system the program was built for.
int scanCodeForKeyEvent(const QKeyEvent& event);

}  // namespace platform
