// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/KeyGeometry.h"

#include <array>
#include <cassert>

namespace keyboard {
namespace {

// Left edge of every key, and the width of the white ones (0 for black keys,
// which are all kBlackKeyWidth wide). The widths are not uniform: the layout
// evens out the octaves by hand.
struct KeyColumn {
  int left;
  int whiteWidth;
};

constexpr std::array<KeyColumn, kKeyCount> kColumns{{
    {0, 265},    {180, 0},    {270, 265},  {465, 0},    {540, 265},  {810, 265},
    {1005, 0},   {1080, 265}, {1275, 0},   {1350, 265}, {1530, 0},   {1620, 265},
    {1890, 265}, {2055, 0},   {2160, 265}, {2355, 0},   {2430, 265}, {2700, 280},
    {2880, 0},   {2985, 280}, {3180, 0},   {3270, 280}, {3480, 0},   {3555, 265},
    {3825, 265}, {4005, 0},   {4080, 285}, {4290, 0},   {4365, 265}, {4635, 265},
    {4800, 0},   {4905, 280}, {5100, 0},   {5190, 280}, {5400, 0},   {5475, 280},
    {5760, 280}, {5955, 0},   {6045, 265}, {6240, 0},   {6315, 265}, {6585, 265},
    {6765, 0},   {6855, 265}, {7030, 0},   {7125, 265}, {7300, 0},   {7395, 265},
    {7665, 265}, {7845, 0},   {7935, 265}, {8130, 0},   {8205, 265}, {8475, 265},
    {8655, 0},   {8745, 265}, {8940, 0},   {9015, 265}, {9210, 0},   {9285, 265},
    {9555, 280}, {9720, 0},   {9840, 265}, {10035, 0},  {10095, 265},
}};

constexpr bool columnsMatchKeyKinds() {
  for (int k = 0; k < kKeyCount; ++k)
    if ((kColumns[k].whiteWidth == 0) != isBlackKey(k)) return false;
  return true;
}
static_assert(columnsMatchKeyKinds());

}  // namespace

TwipsRect keyRect(int key) {
  assert(key >= 0 && key < kKeyCount);
  const KeyColumn& c = kColumns[static_cast<std::size_t>(key)];
  if (isBlackKey(key)) return {c.left, 0, kBlackKeyWidth, kBlackKeyHeight};
  return {c.left, 0, c.whiteWidth, kWhiteKeyHeight};
}

TwipsSize resizedControlSize(TwipsSize requested) {
  TwipsSize size = requested;
  if (size.width > kLargestSize.width) size.width = kLargestSize.width;
  if (size.height > kLargestSize.height) size.height = kLargestSize.height;
  return size;
}

}  // namespace keyboard
