// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ScanCodeTranslation.h"

#include <QKeyEvent>

namespace platform {

int scanCodeFromXkbKeycode(std::uint32_t keycode) {
  // Below 97 the evdev codes are the set-1 codes; the extended keys sit
  // elsewhere and need naming one by one.
  if (keycode >= 9 && keycode <= 96) return int(keycode) - 8;
  switch (keycode) {
    case 104: return 156;  // keypad Enter
    case 105: return 157;  // right Ctrl
    case 106: return 181;  // keypad /
    case 107: return 183;  // Print Screen
    case 108: return 184;  // right Alt
    case 110: return 199;  // Home
    case 111: return 200;  // Up
    case 112: return 201;  // Page Up
    case 113: return 203;  // Left
    case 114: return 205;  // Right
    case 115: return 207;  // End
    case 116: return 208;  // Down
    case 117: return 209;  // Page Down
    case 118: return 210;  // Insert
    case 119: return 211;  // Delete
    case 127: return 197;  // Pause
    case 133: return 219;  // left Super
    case 134: return 220;  // right Super
    case 135: return 221;  // Menu
    default: return kUnknownScanCode;
  }
}

int scanCodeFromWindows(std::uint32_t nativeScanCode, std::uint32_t nativeVirtualKey) {
  constexpr std::uint32_t kVirtualKeyPause = 0x13;
  constexpr std::uint32_t kVirtualKeyNumLock = 0x90;
  // Windows reports Num Lock as extended 0x45 and Pause as plain 0x45;
  // DirectInput names them the other way round.
  if (nativeVirtualKey == kVirtualKeyNumLock) return 69;
  if (nativeVirtualKey == kVirtualKeyPause) return 197;
  const std::uint32_t make = nativeScanCode & 0x7F;
  if (make == 0) return kUnknownScanCode;
  return int(make | ((nativeScanCode & 0x100) ? 0x80 : 0));
}

int scanCodeForKeyEvent(const QKeyEvent& event) {
#ifdef Q_OS_WIN
  return scanCodeFromWindows(event.nativeScanCode(), event.nativeVirtualKey());
#else
  return scanCodeFromXkbKeycode(event.nativeScanCode());
#endif
}

}  // namespace platform
