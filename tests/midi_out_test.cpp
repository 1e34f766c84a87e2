// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI output module: message bytes, the output-choice rule, open/close by name.
#include <gtest/gtest.h>

#include "midi/MidiOutput.h"
#include "support/FakeMidiSystem.h"

namespace {

// The fake system stands below the output under test. A test sets which names answer and which
// ports are listed, drives the output, then reads back the messages sent and the handles closed.
class MidiOutTest : public ::testing::Test {
 protected:
  void openPortA() {
    midi.answering = {"port A"};
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(output.open("port A"));
  }
  FakeMidiSystem midi;
  // Before ::, the name midi is looked up as a namespace, so the member called midi above does not
  // get in the way; inside the braces it is that member. It must stay declared first, since the
  // output is built from it.
  midi::MidiOutput output{midi};
};

struct MessageCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*send)(midi::MidiOutput&);
  std::vector<std::string> bytes;
};

TEST_F(MidiOutTest, RequestsBecomeTheseBytes) {
  // Selecting a program sends two messages, first the bank as controller 0 and then the program,
  // both on the same channel. Notes above 127 do not fit a data byte and are dropped without a
  // message.
  const MessageCase cases[] = {
      {"note-on ch0 60 127", [](midi::MidiOutput& output) { output.noteOn(0, 60, 127); }, {"90 3C 7F"}},
      {"note-on ch3 60 100", [](midi::MidiOutput& output) { output.noteOn(3, 60, 100); }, {"93 3C 64"}},
      {"note-off ch1 60", [](midi::MidiOutput& output) { output.noteOff(1, 60); }, {"81 3C 00"}},
      {"velocity 0 stays a note-on", [](midi::MidiOutput& output) { output.noteOn(0, 60, 0); }, {"90 3C 00"}},
      {"program change ch1 bank 0 program 12", [](midi::MidiOutput& output) { output.selectProgram(1, 0, 12); },
       {"B1 00 00", "C1 0C 00"}},
      {"control change", [](midi::MidiOutput& output) { output.controlChange(2, 7, 90); }, {"B2 07 5A"}},
      {"note-on 128 is not sent", [](midi::MidiOutput& output) { output.noteOn(0, 128, 127); }, {}},
      {"note-off 138 is not sent", [](midi::MidiOutput& output) { output.noteOff(0, 138); }, {}},
  };
  openPortA();
  for (const auto& c : cases) {
    midi.sent.clear();
    c.send(output);
    EXPECT_EQ(midi.sentBytes(), c.bytes) << c.name;
  }
}

TEST_F(MidiOutTest, PacksStatusFirstInTheLowByte) {
  openPortA();
  output.noteOn(0, 60, 127);
  ASSERT_EQ(midi.sent.size(), 1u);
  EXPECT_EQ(midi.sent[0], midi::Message::noteOn(0, 60, 127));
}

TEST_F(MidiOutTest, OutputChoice) {
  struct Case {
    const char* name;
    std::set<std::string> answering;
    std::vector<std::string> ports;
    std::optional<std::string> found;
    bool listed;
  };
  // The default output is tried first, and if it answers the ports are not even listed. Otherwise
  // the listed ports are tried in order and the first that answers is taken: with A silent and B
  // and C answering, B. No answer at all gives an empty result, not a name.
  const Case cases[] = {
      {"default output answers, ports never listed", {midi::kDefaultOutput, "port A"}, {"port A", "port B"},
       midi::kDefaultOutput, false},
      {"default and the first port fail, the second answers", {"port B", "port C"}, {"port A", "port B", "port C"},
       "port B", true},
      {"an answering name that is not listed is not chosen", {"gone"}, {"port A"}, std::nullopt, true},
      {"nothing answers", {}, {"port A", "port B"}, std::nullopt, true},
      {"no ports at all", {}, {}, std::nullopt, true},
  };
  for (const auto& c : cases) {
    midi.answering = c.answering;
    midi.ports = c.ports;
    // Reset for each case, so that a listing made in an earlier one is not counted again.
    midi.listCalls = 0;
    EXPECT_EQ(output.findOutput(), c.found) << c.name;
    EXPECT_EQ(midi.listCalls > 0, c.listed) << c.name;
  }
}

TEST_F(MidiOutTest, FailedOpenLeavesProgramSilentWithoutErrors) {
  midi.answering = {};
  EXPECT_FALSE(output.open("port A"));
  // A handle of 0 means that no output is open.
  EXPECT_EQ(output.handle(), 0u);
  output.noteOn(0, 60, 127);  // dropped: no handle
  EXPECT_TRUE(midi.sent.empty());
}

TEST_F(MidiOutTest, OpenClosesThePreviousHandleFirst) {
  midi.answering = {"port A", "port B"};
  ASSERT_TRUE(output.open("port A"));
  // Kept now, because opening port B closes this handle and replaces it.
  const auto first = output.handle();
  ASSERT_TRUE(output.open("port B"));
  EXPECT_EQ(midi.closed, std::vector<std::uint32_t>{first});
  EXPECT_NE(output.handle(), first);
}

TEST_F(MidiOutTest, CloseWhileClosedDoesNothingAndFailedCloseStillClears) {
  output.close();
  EXPECT_TRUE(midi.closed.empty());
  openPortA();
  // Even when the system reports a failed close, the handle is cleared, so later notes are not
  // sent to it.
  midi.failClose = true;
  output.close();
  EXPECT_EQ(output.handle(), 0u);
}

TEST_F(MidiOutTest, ReleaseNoteOffOnlyWhileTheNoteSounds) {
  openPortA();
  output.noteOffIfSounding(0, 60);
  EXPECT_TRUE(midi.sent.empty());
  output.noteOn(0, 60, 127);
  // Whether a note sounds is tracked by channel and note together, so the note on channel 0 is
  // left alone here. The next call ends it and also its record, which is why the third sends
  // nothing.
  output.noteOffIfSounding(1, 60);  // other channel: not sounding there
  output.noteOffIfSounding(0, 60);
  output.noteOffIfSounding(0, 60);  // already off
  EXPECT_EQ(midi.sentBytes(), (std::vector<std::string>{"90 3C 7F", "80 3C 00"}));
  midi.sent.clear();
  output.noteOn(0, 61, 0);  // velocity 0 sounds nothing
  output.noteOffIfSounding(0, 61);
  EXPECT_EQ(midi.sentBytes(), (std::vector<std::string>{"90 3D 00"}));
}

TEST_F(MidiOutTest, SilencingEndsWhatSoundsThenEveryChannelUsedAndCloses) {
  openPortA();
  output.selectProgram(0, 0, 0);
  output.noteOn(0, 60, 127);
  output.noteOn(0, 64, 127);
  output.noteOff(0, 64);
  output.noteOn(3, 67, 100);
  output.controlChange(3, 64, 127);  // sustain pedal down on channel 3
  output.controlChange(5, 64, 127);
  output.controlChange(5, 64, 0);    // and up again on channel 5
  output.noteOn(9, 36, 0);           // velocity 0: used, nothing sounds
  // Taken before silencing sets it to 0, to check below that this very handle was closed.
  const auto handle = output.handle();
  midi.sent.clear();
  output.silenceAndClose();
  // First come note-offs for what still sounds: note 60 on channel 0 and 67 on channel 3, but not
  // 64, which had ended. Then the pedal goes up on channel 3 only, as channel 5 had already
  // released it. Last, controller 123 (7B), all notes off, goes to each channel used, in rising
  // order: 0, 3, 5 and 9.
  EXPECT_EQ(midi.sentBytes(), (std::vector<std::string>{"80 3C 00", "83 43 00", "B3 40 00", "B0 7B 00", "B3 7B 00",
                                                        "B5 7B 00", "B9 7B 00"}));
  EXPECT_EQ(output.handle(), 0u);
  EXPECT_EQ(midi.closed, std::vector<std::uint32_t>{handle});

  midi.sent.clear();
  output.silenceAndClose();  // closed: nothing more
  EXPECT_TRUE(midi.sent.empty());
  EXPECT_EQ(midi.closed.size(), 1u);
}

TEST_F(MidiOutTest, SilencingANewOutputOwesNothingToTheOneBefore) {
  midi.answering = {"port A", "port B"};
  ASSERT_TRUE(output.open("port A"));
  output.noteOn(2, 60, 127);
  output.controlChange(2, 64, 127);
  // Drops what was noted for port A, the sounding note, the pedal and the used channel. If it were
  // kept, port B would get messages for channel 2, on which it was never sent anything.
  output.forget();  // it went away
  ASSERT_TRUE(output.open("port B"));
  output.noteOn(1, 62, 127);
  midi.sent.clear();
  output.silenceAndClose();
  // Only channel 1 is ended, with note 62 (3E), as it is the one channel used since port B was
  // opened.
  EXPECT_EQ(midi.sentBytes(), (std::vector<std::string>{"81 3E 00", "B1 7B 00"}));
}

}  // namespace
