// SPDX-License-Identifier: GPL-3.0-or-later
// What the MIDI input hands on from the bytes its sources send: channel
// messages whole and in order, a batch for each wake-up of the GUI thread;
// system exclusive of any length, truncated messages, clock and active
// sensing never; each with the way it came in, and word of a source gone
// in its place among them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <random>
#include <thread>

#include "midi/MidiInput.h"

namespace {

struct Received {
  std::vector<std::vector<midi::InputEvent>> batches;
  // "90 3C 64", or "gone" for a source gone; `withSource` puts its way first ("2: 90 3C 64").
  std::vector<std::string> messages(bool withSource = false) const {
    std::vector<std::string> out;
    char text[32];
    for (const auto& batch : batches)
      for (const midi::InputEvent& e : batch) {
        const midi::Message& m = e.message;
        if (e.sourceGone)
          std::snprintf(text, sizeof text, "gone");
        else
          std::snprintf(text, sizeof text, "%02X %02X %02X", m.status(), m.data1(), m.data2());
        out.push_back(withSource ? std::to_string(int(e.source)) + ": " + text : text);
      }
    return out;
  }
  midi::MidiInput::Receiver receiver() {
    return [this](const std::vector<midi::InputEvent>& batch) { batches.push_back(batch); };
  }
};

void give(midi::MidiInput& input, std::vector<unsigned char> bytes,
          midi::InputSource source = midi::InputSource::OwnJackPort) {
  input.take(source, bytes.data(), bytes.size());
}

TEST(MidiInputBytes, ChannelMessagesArriveInOrderOneBatchAWakeUp) {
  Received received;
  midi::MidiInput input(received.receiver());
  give(input, {0x90, 60, 100});
  give(input, {0xC1, 40});
  give(input, {0xE0, 0x00, 0x40});
  give(input, {0x80, 60, 0});
  EXPECT_TRUE(received.batches.empty()) << "nothing reaches the GUI thread before its event loop runs";
  QCoreApplication::processEvents();
  ASSERT_EQ(received.batches.size(), 1u);
  EXPECT_EQ(received.messages(), (std::vector<std::string>{"90 3C 64", "C1 28 00", "E0 00 40", "80 3C 00"}));
}

TEST(MidiInputBytes, SystemMessagesAndBrokenOnesAreDropped) {
  Received received;
  midi::MidiInput input(received.receiver());
  std::vector<unsigned char> sysex(1 << 20, 0x11);  // 1 MB of system exclusive
  sysex.front() = 0xF0;
  sysex.back() = 0xF7;
  give(input, sysex);
  for (unsigned char status : {0xF8, 0xFA, 0xFC, 0xFE, 0xFF}) give(input, {status});  // clock, start, stop, sensing
  give(input, {0x90, 60});  // truncated
  give(input, {0xB0});
  give(input, {0x3C, 0x7F});  // running status without a status byte
  give(input, {0x90, 0xFF, 0xFF});  // data bytes above 127 lose their top bit
  QCoreApplication::processEvents();
  EXPECT_EQ(received.messages(), std::vector<std::string>{"90 7F 7F"});
}

TEST(MidiInputBytes, AFloodFromManyThreadsArrivesWhole) {
  Received received;
  midi::MidiInput input(received.receiver());
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t)
    senders.emplace_back([&input, t] {
      std::mt19937 random{unsigned(t)};
      for (int i = 0; i < 10000; ++i) give(input, {std::uint8_t(0x90 | t), std::uint8_t(random() % 128), 100});
    });
  for (auto& sender : senders) sender.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(received.messages().size(), 40000u);
  EXPECT_LE(received.batches.size(), 4u) << "a batch for each wake-up, not a wake-up for each message";
}

TEST(MidiInputBytes, EachMessageKeepsItsWayAndASourceGoneComesInItsPlace) {
  Received received;
  midi::MidiInput input(received.receiver());
  give(input, {0x90, 60, 100}, midi::InputSource::ChosenSource);
  give(input, {0x90, 62, 100}, midi::InputSource::OwnJackPort);
  input.sourceGone(midi::InputSource::ChosenSource);
  give(input, {0x80, 62, 0}, midi::InputSource::OwnAlsaPort);
  QCoreApplication::processEvents();
  EXPECT_EQ(received.messages(/*withSource=*/true),
            (std::vector<std::string>{"2: 90 3C 64", "0: 90 3E 64", "2: gone", "1: 80 3E 00"}));
}

}  // namespace
