// SPDX-License-Identifier: GPL-3.0-or-later
// The computer keyboard plays the on-screen keys by scan code, limited to the
// keyboard's block; the space bar silences whatever the block.
#include <gtest/gtest.h>

#include <map>

#include "keyboard/ScanCodeTable.h"
#include "support/KeyboardRig.h"

using keyboard::PianoKeyboard;

namespace {

// Scan code -> key index, read off the layout: each main-block row climbs the
// white keys from a C, an octave above the row below; the keypad block has
// its own arrangement.
const std::map<int, int> kExpected = {
    // 1..0
    {2, 48}, {3, 50}, {4, 52}, {5, 53}, {6, 55}, {7, 57}, {8, 59}, {9, 60}, {10, 62}, {11, 64},
    // Q..]
    {16, 36}, {17, 38}, {18, 40}, {19, 41}, {20, 43}, {21, 45}, {22, 47}, {23, 48}, {24, 50},
    {25, 52}, {26, 53}, {27, 55},
    // A..' and the grave accent
    {30, 24}, {31, 26}, {32, 28}, {33, 29}, {34, 31}, {35, 33}, {36, 35}, {37, 36}, {38, 38},
    {39, 40}, {40, 41}, {41, 43},
    // Z../
    {44, 12}, {45, 14}, {46, 16}, {47, 17}, {48, 19}, {49, 21}, {50, 23}, {51, 24}, {52, 26},
    {53, 28},
    // keypad block: *, Num Lock, Scroll Lock, keypad 7 8 9 - 4 5 6 + 1 2 3 0 .
    {55, 45}, {69, 41}, {70, 60}, {71, 35}, {72, 36}, {73, 38}, {74, 47}, {75, 29}, {76, 31},
    {77, 33}, {78, 40}, {79, 24}, {80, 26}, {81, 28}, {82, 19}, {83, 21},
    // keypad Enter, keypad /, Print Screen, Pause
    {156, 23}, {181, 43}, {183, 59}, {197, 62},
    // Home Up PgUp Left Right End Down PgDn Insert Delete
    {199, 55}, {200, 17}, {201, 57}, {203, 12}, {205, 16}, {207, 50}, {208, 14}, {209, 52},
    {210, 53}, {211, 48},
};

class ScanCodes : public ::testing::Test {
 protected:
  // One started keyboard on a rig of its own, its notes never timed out.
  PianoKeyboard& startedWithBlock(int block) {
    rig_.reset();
    rig_ = std::make_unique<KeyboardRig>();
    platform::PropertyBag stored;
    stored.setValue("ComputerKeyBlock", block, 3);  // stored: not clamped
    stored.setValue("ReleaseStepMs", 0, 100);
    PianoKeyboard& k = rig().loaded(stored);
    struck.clear();
    k.setKeyStruckHandler([this](std::int16_t& note) { struck.push_back(note); });
    k.start();
    rig().takeSent();
    return k;
  }
  KeyboardRig& rig() { return *rig_; }
  void tap(int scanCode) {
    rig().keys.press(scanCode);
    rig().clock.advance(5);
    rig().keys.release(scanCode);
    rig().clock.advance(5);
  }
  std::unique_ptr<KeyboardRig> rig_;
  std::vector<int> struck;
};

TEST_F(ScanCodes, TheTableHasSeventyFourWhiteKeysFromIndexTwelve) {
  EXPECT_EQ(kExpected.size(), 74u);
  for (const auto& [code, key] : kExpected) {
    EXPECT_FALSE(keyboard::isBlackKey(key)) << code;
    EXPECT_GE(key, 12) << code;
  }
}

TEST_F(ScanCodes, EveryCodeStrikesItsKeyOnlyInItsBlock) {
  for (int block : {0, 1, 2, 3, 7}) {
    PianoKeyboard& k = startedWithBlock(block);
    for (int code = 0; code < 256; ++code) {
      if (code == keyboard::kSpaceBarScanCode) continue;
      struck.clear();
      rig().keys.press(code);
      rig().clock.advance(5);
      const auto it = kExpected.find(code);
      const bool keypad = code >= 55;
      const bool plays = it != kExpected.end() &&
                         (block == 3 || (block == 1 && !keypad) || (block == 2 && keypad));
      if (plays) {
        ASSERT_EQ(struck, std::vector<int>{it->second}) << "block " << block << " code " << code;
        EXPECT_TRUE(k.isKeyDown(it->second));
        EXPECT_EQ(rig().takeSent(), std::vector<std::string>{noteOnBytes(0, 36 + it->second, 127)});
      } else {
        EXPECT_TRUE(struck.empty()) << "block " << block << " code " << code;
        EXPECT_TRUE(rig().takeSent().empty()) << "block " << block << " code " << code;
      }
      rig().keys.release(code);
      rig().clock.advance(5);
      if (plays) {
        EXPECT_FALSE(k.isKeyDown(it->second)) << "released with its key, code " << code;
      }
      EXPECT_TRUE(rig().takeSent().empty()) << "a release sends nothing";
    }
  }
}

TEST_F(ScanCodes, BlockEdgesAndSharedIndexes) {
  PianoKeyboard& lower = startedWithBlock(1);
  tap(53);  // '/' is the last code of the main block
  tap(55);  // keypad * is the first of the keypad block
  tap(41);  // the grave accent belongs to the main block
  EXPECT_EQ(struck, (std::vector<int>{28, 43}));
  (void)lower;
}

TEST_F(ScanCodes, SpaceBarMutesOnPressAndReleaseWhateverTheBlock) {
  for (int block : {0, 1, 2, 3}) {
    PianoKeyboard& k = startedWithBlock(block);
    k.setTranspose(1);
    rig().keys.press(57);
    rig().clock.advance(5);
    const auto onPress = rig().takeSent();
    rig().keys.release(57);
    rig().clock.advance(5);
    const auto onRelease = rig().takeSent();
    // The press also lifts the pedals and sends All Notes Off: a pedal left
    // down by a MIDI source that went holds nothing after it.
    ASSERT_EQ(onPress.size(), 69u) << block;
    EXPECT_EQ(std::vector<std::string>(onPress.end() - 4, onPress.end()),
              (std::vector<std::string>{"B0 40 00", "B0 42 00", "B0 43 00", "B0 7B 00"}))
        << block;
    EXPECT_EQ(onRelease.size(), 65u) << block;
    EXPECT_EQ(onPress.front(), noteOffBytes(0, 37));
    EXPECT_TRUE(struck.empty());
  }
}

TEST_F(ScanCodes, KeysOffTheTablePlayNothing) {
  startedWithBlock(3);
  // Escape, Tab, Backspace, Enter, left Shift, left Ctrl, left Alt, Caps Lock,
  // F1, F12, minus, equals, backslash, right Shift, right Ctrl, right Alt, Super.
  for (int code : {1, 15, 14, 28, 42, 29, 56, 58, 59, 88, 12, 13, 43, 54, 157, 184, 219}) tap(code);
  EXPECT_TRUE(struck.empty());
  EXPECT_TRUE(rig().sent().empty());
  tap(156);  // keypad Enter does play
  EXPECT_EQ(struck, std::vector<int>{23});
}

}  // namespace
