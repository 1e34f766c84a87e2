// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/ScanCodeTable.h"

#include <array>

namespace keyboard {
namespace {

struct ScanCodeKey {
  int scanCode;
  int key;
};

// Main block: each row runs up the white keys from a C, one octave above the
// row below it. Keypad block: arrows, keypad and navigation keys.
constexpr ScanCodeKey kTable[] = {
    // number row: 1..0
    {2, 48}, {3, 50}, {4, 52}, {5, 53}, {6, 55}, {7, 57}, {8, 59}, {9, 60}, {10, 62}, {11, 64},
    // Q row: Q..]
    {16, 36}, {17, 38}, {18, 40}, {19, 41}, {20, 43}, {21, 45}, {22, 47}, {23, 48}, {24, 50},
    {25, 52}, {26, 53}, {27, 55},
    // A row: A..` (the grave key lies left of 1 but belongs to this run)
    {30, 24}, {31, 26}, {32, 28}, {33, 29}, {34, 31}, {35, 33}, {36, 35}, {37, 36}, {38, 38},
    {39, 40}, {40, 41}, {41, 43},
    // Z row: Z../
    {44, 12}, {45, 14}, {46, 16}, {47, 17}, {48, 19}, {49, 21}, {50, 23}, {51, 24}, {52, 26},
    {53, 28},
    // keypad block
    {55, 45},   // keypad *
    {69, 41},   // Num Lock
    {70, 60},   // Scroll Lock
    {71, 35}, {72, 36}, {73, 38},  // keypad 7 8 9
    {74, 47},   // keypad -
    {75, 29}, {76, 31}, {77, 33},  // keypad 4 5 6
    {78, 40},   // keypad +
    {79, 24}, {80, 26}, {81, 28},  // keypad 1 2 3
    {82, 19},   // keypad 0
    {83, 21},   // keypad .
    {156, 23},  // keypad Enter
    {181, 43},  // keypad /
    {183, 59},  // Print Screen
    {197, 62},  // Pause
    {199, 55},  // Home
    {200, 17},  // Up
    {201, 57},  // Page Up
    {203, 12},  // Left
    {205, 16},  // Right
    {207, 50},  // End
    {208, 14},  // Down
    {209, 52},  // Page Down
    {210, 53},  // Insert
    {211, 48},  // Delete
};
static_assert(std::size(kTable) == 74);

constexpr std::array<signed char, 256> buildLookup() {
  std::array<signed char, 256> lookup{};
  for (auto& entry : lookup) entry = kNoKey;
  for (const ScanCodeKey& e : kTable) lookup[static_cast<std::size_t>(e.scanCode)] = static_cast<signed char>(e.key);
  return lookup;
}

constexpr std::array<signed char, 256> kLookup = buildLookup();

}  // namespace

int keyIndexForScanCode(int scanCode) {
  if (scanCode < 0 || scanCode > 255) return kNoKey;
  return kLookup[static_cast<std::size_t>(scanCode)];
}

bool blockPlaysScanCode(ComputerKeyBlock block, int scanCode) {
  const bool keypad = scanCode >= kFirstKeypadScanCode;
  return block == ComputerKeyBlock::Both || (block == ComputerKeyBlock::Main && !keypad) ||
         (block == ComputerKeyBlock::Keypad && keypad);
}

}  // namespace keyboard
