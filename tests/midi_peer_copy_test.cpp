// SPDX-License-Identifier: GPL-3.0-or-later
// What goes to the other machine while playing together: everything the
// output sends of our own playing, only while linked, and nothing that the
// peer's notes made the instrument send, not even their later note-offs.
#include <gtest/gtest.h>

#include <QString>

#include "midi/MidiOutput.h"
#include "midi/PeerCopy.h"
#include "support/FakeMidiSystem.h"

namespace {

class PeerCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output.setCopy([this](const midi::Message& m) { copy.copy(m); });
    output.open(midi::kDefaultOutput);
  }
  std::vector<std::string> takeCopied() { return std::exchange(copied, {}); }

  std::vector<std::string> copied;
  midi::PeerCopy copy{[this](const unsigned char* bytes, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += (i ? " " : "") + QString::asprintf("%02X", bytes[i]).toStdString();
    copied.push_back(text);
  }};
  FakeMidiSystem midi;
  midi::MidiOutput output{midi};
};

TEST_F(PeerCopyTest, OurOwnPlayingIsCopiedOnlyWhileLinked) {
  output.noteOn(0, 60, 100);
  EXPECT_TRUE(takeCopied().empty()) << "not linked";
  copy.setLinked(true);
  output.noteOn(1, 62, 90);
  output.selectProgram(1, 0, 12);
  output.controlChange(0, 64, 127);
  output.noteOff(1, 62);
  EXPECT_EQ(takeCopied(), (std::vector<std::string>{"91 3E 5A", "B1 00 00", "C1 0C", "B0 40 7F", "81 3E 00"}));
  EXPECT_EQ(midi.sentBytes().size(), 6u) << "the output has all of it as always";
  copy.setLinked(false);
  output.noteOn(0, 64, 100);
  EXPECT_TRUE(takeCopied().empty());
}

TEST_F(PeerCopyTest, WhatThePeersNotesMakeUsSendNeverGoesBack) {
  copy.setLinked(true);
  {
    const midi::PeerCopy::FromPeer fromPeer(copy);
    output.noteOn(0, 60, 100);
    output.selectProgram(0, 0, 40);  // the peer chose an instrument
  }
  EXPECT_TRUE(takeCopied().empty());
  output.noteOff(0, 60);  // the release countdown of the peer's note, later
  EXPECT_TRUE(takeCopied().empty()) << "the peer ends its own note";
  output.noteOff(0, 60);
  EXPECT_EQ(takeCopied(), std::vector<std::string>{"80 3C 00"}) << "only its first end was the peer's";

  {
    const midi::PeerCopy::FromPeer fromPeer(copy);
    output.noteOn(0, 62, 100);
  }
  output.noteOn(0, 62, 80);  // we strike the same note: ours from now
  output.noteOff(0, 62);
  EXPECT_EQ(takeCopied(), (std::vector<std::string>{"90 3E 50", "80 3E 00"}));

  {
    const midi::PeerCopy::FromPeer fromPeer(copy);
    output.noteOn(0, 64, 100);
  }
  copy.setLinked(false);  // the peer went: what it left is forgotten
  copy.setLinked(true);
  output.noteOff(0, 64);
  EXPECT_EQ(takeCopied(), std::vector<std::string>{"80 40 00"});
}

}  // namespace
