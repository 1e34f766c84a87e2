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

// Whether a keyboard whose KeyBoardBlock is `block` reacts to `scanCode`:
// 1 the main block, 2 the keypad block, 3 both; 0 and any other value neither.
bool blockPlays(std::int32_t block, int scanCode);

}  // namespace keyboard
