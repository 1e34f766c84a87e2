// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the 65 keys of a keyboard control lie, in twips relative to the
// control (15 twips are one logical pixel). Key 0 is a C, key 64 an E.
#include <cstdint>

#include "common/Twips.h"

namespace keyboard {

constexpr int kKeyCount = 65;

struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
  bool operator==(const TwipsRect&) const = default;
};

struct TwipsSize {
  int width;
  int height;
  bool operator==(const TwipsSize&) const = default;
};

// The largest size the control takes (the rule below).
constexpr TwipsSize kLargestSize{10380, 1100};

constexpr int kWhiteKeyHeight = 1100;
constexpr int kBlackKeyHeight = 600;
constexpr int kBlackKeyWidth = 165;
// A button this tall or taller is a white key.
constexpr int kWhiteKeyMinimumHeight = 700;

// The key-name strip: above the white keys, below the black keys' lower edge.
constexpr TwipsRect kKeyNameStrip{0, 660, 10335, 375};

constexpr bool isBlackKey(int key) {
  const int inOctave = key % 12;
  return inOctave == 1 || inOctave == 3 || inOctave == 6 || inOctave == 8 || inOctave == 10;
}

// The button of key 0..64.
TwipsRect keyRect(int key);

// The size after a resize: too wide is cut to 10380, then too tall to 1100;
// smaller sizes stay (the keys are then cut off).
TwipsSize resizedControlSize(TwipsSize requested);

}  // namespace keyboard
