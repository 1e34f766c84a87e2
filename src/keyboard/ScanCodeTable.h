// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which on-screen key a computer-keyboard key plays, by DirectInput scan code.
// Only white keys from index 12 up are reachable; several physical keys share
// an index (1 and I both play 48).
#include <cstdint>

namespace keyboard {

constexpr int kSpaceBarScanCode = 57;
// Codes from here on belong to the keypad block (keypad, arrows, navigation).
constexpr int kFirstKeypadScanCode = 55;
constexpr int kNoKey = -1;

// The key index that `scanCode` plays, or kNoKey.
int keyIndexForScanCode(int scanCode);

// Which block of the computer keyboard plays a keyboard: the main block, the
// keypad block (keypad, arrows, navigation), both or none. A stored value
// outside these plays nothing.
enum class ComputerKeyBlock : std::int32_t { None = 0, Main = 1, Keypad = 2, Both = 3 };

// Whether a keyboard played from `block` reacts to `scanCode`.
bool blockPlaysScanCode(ComputerKeyBlock block, int scanCode);

}  // namespace keyboard
