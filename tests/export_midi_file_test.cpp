// SPDX-License-Identifier: GPL-3.0-or-later
// The Standard MIDI File made from a performance, byte by byte: format 1,
// millisecond ticks, a conductor track and one track per keyboard.
#include <gtest/gtest.h>

#include "export/StandardMidiFile.h"

namespace {

using songexport::Performance;
using songexport::standardMidiFile;
using songexport::variableLengthQuantity;

std::string hex(const QByteArray& bytes) { return bytes.toHex(' ').toStdString(); }

midi::Message midiMessage(int status, int data1, int data2) { return midi::Message(status, data1, data2); }

TEST(StandardMidiFile, VariableLengthQuantities) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "00"},          {0x7F, "7f"},          {0x80, "81 00"},          {1090, "88 42"},
      {0x3FFF, "ff 7f"},  {0x4000, "81 80 00"},  {0x1FFFFF, "ff ff 7f"},   {0x0FFFFFFF, "ff ff ff 7f"},
  };
  for (const auto& [value, bytes] : cases) EXPECT_EQ(hex(variableLengthQuantity(value)), bytes) << value;
}

TEST(StandardMidiFile, ATrackPerKeyboardAtMillisecondTicks) {
  Performance performance;
  performance.songName = "A";
  performance.performer = "B";
  performance.messages = {{0, midiMessage(0xB0, 0, 0)},      {0, midiMessage(0xC0, 5, 0)},
                          {10, midiMessage(0x90, 0x3C, 0x7F)}, {10, midiMessage(0x91, 0x48, 0x64)},
                          {1100, midiMessage(0x80, 0x3C, 0)},  {1100, midiMessage(0x81, 0x48, 0)}};
  performance.endMilliseconds = 1200;

  const std::string expected =
      // Format 1, three tracks, 500 ticks a quarter.
      "4d 54 68 64 00 00 00 06 00 01 00 03 01 f4 "
      // Conductor: name, "Performer: B", tempo 500000 us a quarter, end at 1200.
      "4d 54 72 6b 00 00 00 21 00 ff 03 01 41 00 ff 01 0c " + hex("Performer: B") +
      " 00 ff 51 03 07 a1 20 89 30 ff 2f 00 "
      // Lower keyboard, channel 0: program change in its two bytes, deltas in ms.
      "4d 54 72 6b 00 00 00 26 00 ff 03 0e " + hex("Lower keyboard") +
      " 00 b0 00 00 00 c0 05 0a 90 3c 7f 88 42 80 3c 00 64 ff 2f 00 "
      // Upper keyboard, channel 1.
      "4d 54 72 6b 00 00 00 1f 00 ff 03 0e " + hex("Upper keyboard") +
      " 0a 91 48 64 88 42 81 48 00 64 ff 2f 00";
  EXPECT_EQ(hex(standardMidiFile(performance)), expected);
}

TEST(StandardMidiFile, ASongWithoutNamesHasOnlyTheTempoInItsConductorTrack) {
  Performance performance;
  const QByteArray file = standardMidiFile(performance);
  EXPECT_EQ(hex(file.mid(14, 19)), "4d 54 72 6b 00 00 00 0b 00 ff 51 03 07 a1 20 00 ff 2f 00");
}

}  // namespace
