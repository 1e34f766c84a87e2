// SPDX-License-Identifier: GPL-3.0-or-later
// Tastiva's own JACK client: one client "Tastiva" with its MIDI ports and
// the built-in synthesizer's audio outputs; a connection made at any moment
// carries what comes at once; a server killed at any moment of the opening
// leaves the program running, and a server that comes back gets the client
// again. And as the program ends, what was sent last (the notes' ends)
// leaves Tastiva:midi_out before the ports go, however soon after it the
// ports are closed, and jack_midi_dump hears it.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "midi/BuiltInSynth.h"
#include "midi/FluidSynthGlue.h"
#include "midi/JackOwnPorts.h"
#include "support/AddressSanitizer.h"
#include "support/JackMidiSource.h"
#include "support/JackTestServer.h"
#include "support/ScopedEnvironment.h"

namespace {

using namespace std::chrono_literals;

const QString kDumpPort = "tastiva-dump:input";

TEST(JackOwnPorts, WhatWasSentLastLeavesBeforeThePortsClose) {
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  // Long cycles (43 ms): the ports closed right after the sending are closed
  // well inside the cycle that would carry it.
  JackTestServer server(2048);
  ASSERT_TRUE(server.running()) << server.log().toStdString();
  // Never destroyed, as the program's own: its relay thread runs on.
  auto& ports = *new midi::JackOwnPorts;
  ASSERT_TRUE(ports.open());
  TestChildProcess dump("jack_midi_dump", {"tastiva-dump"});
  ASSERT_TRUE(dump.started());
  const auto has = [&](const QString& port) {
    const auto all = server.ports();
    return std::find(all.begin(), all.end(), port) != all.end();
  };
  ASSERT_TRUE(waitFor([&] { return has(kDumpPort); }, 15s));
  runToEnd("jack_connect", {"-s", server.name(), "Tastiva:midi_out", kDumpPort});
  ASSERT_TRUE(waitFor(
      [&] {
        const auto connections = server.connections();
        const auto out = connections.find("Tastiva:midi_out");
        return out != connections.end() && out->second == std::vector<QString>{kDumpPort};
      },
      10s));

  const unsigned char noteOff[] = {0x80, 0x3C, 0x00}, lowerOff[] = {0xB0, 0x7B, 0x00}, upperOff[] = {0xB1, 0x7B, 0x00};
  for (const unsigned char* message : {noteOff, lowerOff, upperOff}) ASSERT_TRUE(ports.send(message, 3));
  const auto closing = std::chrono::steady_clock::now();
  ports.close();
  const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count();
  std::printf("the ports closed %.0f ms after the last message was sent\n", took);
  EXPECT_FALSE(ports.running());
  EXPECT_LT(took, double(midi::JackOwnPorts::kDrainLimit.count()) + 2000);

  const QStringList sent{"80 3C 00", "B0 7B 00", "B1 7B 00"};
  waitFor([&] { return midiDumpMessages(dump.output()).size() >= sent.size(); }, 5s);
  EXPECT_EQ(midiDumpMessages(dump.output()).join(", ").toStdString(), sent.join(", ").toStdString());
}

// What arrives at midi_in, as the relay thread hands it over.
class HeardMessages {
 public:
  explicit HeardMessages(midi::JackOwnPorts& ports) : ports_(ports) {
    ports_.setReceiver(this, [this](const unsigned char* bytes, std::size_t size) {
      const std::lock_guard lock(mutex_);
      heard_.push_back(std::vector<unsigned char>(bytes, bytes + size));
    });
  }
  ~HeardMessages() { ports_.removeReceiver(this); }
  bool has(const std::vector<unsigned char>& message) {
    const std::lock_guard lock(mutex_);
    return std::find(heard_.begin(), heard_.end(), message) != heard_.end();
  }

 private:
  midi::JackOwnPorts& ports_;
  std::mutex mutex_;
  std::vector<std::vector<unsigned char>> heard_;
};

// A sequencer that connects and plays at once, the first to connect and each
// one after it: nothing is lost, and no connection is dropped meanwhile.
// "At once" is the cycle after the one the connection was made in (1.3 ms
// periods): JACK itself carries a connection from then on.
TEST(JackOwnPorts, ASourceThatConnectsAndPlaysAtOnceLosesNothing) {
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  JackTestServer server(64, JackTestServer::Cycles::WaitForEveryClient);
  ASSERT_TRUE(server.running()) << server.log().toStdString();
  auto& ports = *new midi::JackOwnPorts;
  ASSERT_TRUE(ports.open());
  HeardMessages heard(ports);
  std::vector<std::unique_ptr<JackMidiSource>> sources;
  for (unsigned char note = 60; note < 64; ++note) {
    SCOPED_TRACE("source " + std::to_string(note - 59));
    sources.push_back(std::make_unique<JackMidiSource>("sequencer-" + std::to_string(note)));
    JackMidiSource& source = *sources.back();
    ASSERT_TRUE(source.opened());
    ASSERT_TRUE(source.connectTo("Tastiva:midi_in"));
    const std::uint64_t connectedIn = source.cycles();
    ASSERT_TRUE(waitFor([&] { return source.cycles() >= connectedIn + 1; }, 5s));
    ASSERT_TRUE(source.send({0x90, note, 0x7F}));
    EXPECT_TRUE(waitFor([&] { return heard.has({0x90, note, 0x7F}); }, 5s)) << "the first note was lost";
    EXPECT_EQ(source.disconnections(), 0u) << "the source saw its connection dropped";
  }
  // Every source is still connected: none saw its connection dropped.
  const auto connections = server.connections();
  const auto in = connections.find("Tastiva:midi_in");
  ASSERT_NE(in, connections.end());
  EXPECT_EQ(in->second.size(), sources.size());
}

// The built-in synthesizer on a private server, and on JACK alone.
class SynthOnJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    server_ = std::make_unique<JackTestServer>(256, JackTestServer::Cycles::WaitForEveryClient);
    ASSERT_TRUE(server_->running()) << server_->log().toStdString();
    options.soundfonts = midi::systemSoundfonts();
    options.audioDriver = "jack";
  }

  ScopedVariable noPulse{"PULSE_SERVER", "unix:/nonexistent/pulse"};
  std::unique_ptr<JackTestServer> server_;
  midi::BuiltInSynth synth;
  midi::SynthOptions options;
};

// One client for everything JACK: its MIDI ports and the synthesizer's
// audio, which the synthesizer connects to the system's playback.
TEST_F(SynthOnJack, TheSynthesizerSoundsThroughTheOneClient) {
  JackTestServer& server = *server_;
  ASSERT_TRUE(synth.start(options));
  EXPECT_EQ(synth.audioDriver(), "jack");
  QSet<QString> ours, clients;
  for (const QString& port : server.ports()) {
    clients.insert(port.section(':', 0, 0));
    if (port.startsWith("Tastiva")) ours.insert(port);
  }
  EXPECT_EQ(ours, (QSet<QString>{"Tastiva:midi_in", "Tastiva:midi_out", "Tastiva:out_left", "Tastiva:out_right"}));
  EXPECT_EQ(clients, (QSet<QString>{"system", "Tastiva"}));
  const auto connections = server.connections();
  EXPECT_EQ(connections.at("Tastiva:out_left"), std::vector<QString>{"system:playback_1"});
  EXPECT_EQ(connections.at("Tastiva:out_right"), std::vector<QString>{"system:playback_2"});
  synth.stop();
}

// The server is killed 0, 5, 10 ... 200 ms after the opening began, with the
// built-in synthesizer coming up on it: the program lives on, the death is
// noticed, and a server started again takes the client and the synthesizer.
TEST_F(SynthOnJack, AServerKilledAtAnyMomentOfTheOpeningLeavesTheProgramRunning) {
  JackTestServer& server = *server_;
  midi::JackOwnPorts& ports = midi::jackOwnPorts();
  for (int delayMs = 0; delayMs <= 200; delayMs += 5) {
    SCOPED_TRACE("killed " + std::to_string(delayMs) + " ms after the opening began");
    if (!server.running()) {
      ASSERT_TRUE(server.startAgain()) << server.log().toStdString();
    }
    std::thread opening([&] {
      ports.recover();
      synth.start(options);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    server.kill();
    opening.join();
    EXPECT_TRUE(waitFor([&] { return !ports.running(); }, 5s)) << "the server's death went unnoticed";
    EXPECT_FALSE(synth.answering());
    synth.stop();
  }
  ASSERT_TRUE(server.startAgain()) << server.log().toStdString();
  EXPECT_TRUE(ports.recover());
  ASSERT_TRUE(synth.start(options));
  EXPECT_TRUE(waitFor([&] { return synth.answering(); }, 5s));
  synth.stop();
}

// The resident memory of this process, in KiB.
long residentKiB() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
  return -1;
}

// Each death of the server leaves its client let go, never closed: that
// costs what libjack keeps of it, not memory that grows with each restart.
TEST_F(SynthOnJack, TwentyServerRestartsLeaveTheMemoryWhereItWas) {
  midi::JackOwnPorts& ports = midi::jackOwnPorts();
  const auto restart = [&] {
    server_->kill();
    ASSERT_TRUE(waitFor([&] { return !ports.running(); }, 5s));
    synth.stop();
    ASSERT_TRUE(server_->startAgain()) << server_->log().toStdString();
    ASSERT_TRUE(ports.recover());
    ASSERT_TRUE(synth.start(options));
    auto connection = synth.connect();
    ASSERT_TRUE(connection->send(midi::Message::noteOn(0, 60, 100)));
    ASSERT_TRUE(waitFor([&] { return synth.answering(); }, 5s));
  };
  ASSERT_TRUE(synth.start(options));
  for (int i = 0; i < 3; ++i) restart();  // what the first restarts make once
  const long before = residentKiB();
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE("restart " + std::to_string(i + 1));
    restart();
    if (HasFatalFailure()) return;
  }
  const long after = residentKiB();
  std::printf("resident memory %ld KiB before 20 server restarts, %ld KiB after\n", before, after);
  // The sanitizer's quarantine keeps what is freed: there the figure is only printed.
  if (!testsupport::kUnderAddressSanitizer) EXPECT_LT(after - before, 2048) << "KiB more after 20 restarts";
  synth.stop();
}

}  // namespace
