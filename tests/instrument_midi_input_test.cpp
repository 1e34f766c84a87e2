// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI keyboard playing the instrument on the manual clock: which key a
// note strikes and on which keyboard, the split, a note-off as a key let go,
// the controllers passed on, a program change as a choice in the list, what
// is dropped, and a recording made from the input.
#include <gtest/gtest.h>

#include "midi/ShortMessage.h"
#include "support/InstrumentRig.h"

namespace {

using instrument::Button;
using instrument::Instrument;

std::vector<midi::ShortMessage> message(std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0) {
  return {{status, data1, data2}};
}

class MidiInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.show();
    rig.takeSent();
  }
  InstrumentRig rig;
  Instrument& w = rig.instrument();
};

TEST_F(MidiInputTest, ANoteStrikesTheKeyOfItsNumberAndItsNoteOffLetsItGo) {
  w.playIncoming(message(0x90, 60, 100));  // base note 36, no transpose: key 24
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"90 3C 7F"}) << "at the keyboard's own volume";
  rig.advance(300);
  w.playIncoming(message(0x80, 60, 64));
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_TRUE(rig.takeSent().empty()) << "the note ends on its release countdown, as after a key-up";
  rig.advance(1200);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"});

  w.playIncoming(message(0x90, 62, 90));
  w.playIncoming(message(0x90, 62, 0));  // a note-on of velocity 0 is a note-off
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(26));
}

TEST_F(MidiInputTest, NotesOffTheKeyboardPlayNothingAndTransposeMoveTheKey) {
  for (int note : {35, 101, 0, 127}) w.playIncoming(message(0x90, std::uint8_t(note), 100));
  EXPECT_TRUE(rig.takeSent().empty());
  w.panel().selectTranspose(2);
  rig.takeSent();
  w.playIncoming(message(0x90, 62, 100));
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"90 3E 7F"});
}

TEST_F(MidiInputTest, TheSplitNoteSendsLowNotesToTheLowerKeyboardAndTheRestToTheUpper) {
  w.setSplitNote(60);
  w.playIncoming(message(0x90, 59, 100));
  w.playIncoming(message(0x90, 60, 100));
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(23));
  EXPECT_TRUE(w.upperKeyboard().isKeyDown(24));
  const auto sent = rig.takeSent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "90 3B 7F");
  EXPECT_EQ(sent.back(), "91 3C 7F") << "the upper keyboard's channel";
  EXPECT_EQ(&w.activeKeyboard(), &w.upperKeyboard()) << "the side played last is active";
}

TEST_F(MidiInputTest, ControllersGoOnTheActiveChannelAndAProgramChangeChoosesTheInstrument) {
  w.upperKeyboard().playKey(30, 1);  // the upper keyboard (channel 1) becomes active
  rig.takeSent();
  w.playIncoming({{0xE3, 0x00, 0x50}, {0xB5, 64, 127}, {0xB0, 1, 20}, {0xB0, 11, 90}, {0xB0, 7, 10}, {0xA0, 60, 5},
                  {0xD0, 30, 0}});
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"E1 00 50", "B1 40 7F", "B1 01 14", "B1 0B 5A"}))
      << "pitch bend, sustain, modulation and expression pass; the rest is dropped";
  w.playIncoming(message(0xC0, 40));
  EXPECT_EQ(w.panel().state().instrumentChoice, 40);
  EXPECT_EQ(w.upperKeyboard().instrument(), 40);
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B1 00 00", "C1 28 00"}));
}

TEST_F(MidiInputTest, ARecordingMadeFromTheInputPlaysBackTheSameKeysWithTheirGaps) {
  w.clickButton(Button::Record);
  w.recording().confirmSongName({});
  rig.advance(5);
  const int notes[] = {60, 62, 64, 65};
  for (int note : notes) {
    w.playIncoming(message(0x90, std::uint8_t(note), 100));
    rig.advance(250);
    w.playIncoming(message(0x80, std::uint8_t(note), 0));
    rig.advance(250);
  }
  w.clickButton(Button::Record);
  rig.advance(2000);
  rig.takeSent();

  w.playback().playSong();
  std::vector<std::pair<std::int64_t, std::string>> onsets;
  for (int ms = 0; ms < 3000; ++ms) {
    rig.advance(1);
    for (const std::string& m : rig.takeSent())
      if (m.rfind("90 ", 0) == 0) onsets.emplace_back(rig.clock.nowMilliseconds(), m);
  }
  ASSERT_EQ(onsets.size(), 4u);
  EXPECT_EQ(onsets[0].second, "90 3C 7F");
  EXPECT_EQ(onsets[3].second, "90 41 7F");
  for (std::size_t i = 1; i < onsets.size(); ++i)
    EXPECT_NEAR(onsets[i].first - onsets[i - 1].first, 500, 10) << "within one tick of 500 ms";
}

}  // namespace
