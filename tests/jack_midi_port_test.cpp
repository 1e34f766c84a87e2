// SPDX-License-Identifier: GPL-3.0-or-later
// The program's MIDI reaches a real peer: a private JACK server with the
// dummy driver, and jack_midi_dump printing every byte that arrives.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

#include "midi/MidiOutput.h"
#include "midi/SystemMidi.h"
#include "support/JackTestServer.h"
#include "support/ScopedEnvironment.h"

namespace {

using namespace std::chrono_literals;

const QString kDumpPort = "tastiva-dump:input";

class MidiPortToJackPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    server = std::make_unique<JackTestServer>();
    ASSERT_TRUE(server->running()) << "jackd did not come up:\n" << server->log().toStdString();
    dump = std::make_unique<TestChildProcess>("jack_midi_dump", QStringList{"tastiva-dump"});
    ASSERT_TRUE(dump->started());
    ASSERT_TRUE(waitFor([&] { return hasPort(kDumpPort); }, 15s))
        << "jack_midi_dump's port did not appear";
    system = std::make_unique<midi::SystemMidi>();
    output = std::make_unique<midi::MidiOutput>(*system);
  }

  void TearDown() override {
    if (output) output->close();
    system.reset();
    dump.reset();
    // jackd takes seconds to shut down while a client it has not yet seen go is
    // still on its books.
    if (server) waitFor([&] { return !hasPort(kDumpPort); }, 10s);
    server.reset();
  }

  bool hasPort(const QString& name) {
    const auto ports = server->ports();
    return std::find(ports.begin(), ports.end(), name) != ports.end();
  }

  // Until the program's port is connected to `input`: the connection takes
  // effect in a later cycle of the server, and under load messages sent
  // before it would go nowhere.
  bool connectedTo(const QString& input) {
    return waitFor(
        [&] {
          const auto c = server->connections();
          const auto found = c.find(input);
          return found != c.end() && !found->second.empty();
        },
        15s);
  }

  // The messages a jack_midi_dump printed ("   0: 90 3c 7f note on ..."), as
  // upper-case bytes, once `count` have arrived (or the time is up).
  QStringList received(qsizetype count) { return received(*dump, count); }
  QStringList received(TestChildProcess& from, qsizetype count) {
    QStringList messages;
    waitFor(
        [&] {
          messages.clear();
          static const QRegularExpression line("^\\s*\\d+:((?: [0-9a-f]{2})+)");
          for (const QString& text : from.output().split('\n')) {
            const auto match = line.match(text);
            if (match.hasMatch()) messages << match.captured(1).trimmed().toUpper();
          }
          return messages.size() >= count;
        },
        10s);
    return messages;
  }

  TemporaryConfig config;
  ScopedVariable noCapture{"TASTIVA_MIDI_CAPTURE", std::nullopt};
  std::unique_ptr<JackTestServer> server;
  std::unique_ptr<TestChildProcess> dump;
  std::unique_ptr<midi::SystemMidi> system;
  std::unique_ptr<midi::MidiOutput> output;
};

TEST_F(MidiPortToJackPeer, APortGetsExactlyTheBytesSent) {
  const std::vector<std::string> ports = system->portNames();
  ASSERT_NE(std::find(ports.begin(), ports.end(), kDumpPort.toStdString()), ports.end())
      << ports.size() << " ports, none of them " << kDumpPort.toStdString();
  EXPECT_EQ(system->check(kDumpPort.toStdString()), midi::MidiResult::Ok);

  ASSERT_TRUE(output->open(kDumpPort.toStdString()));
  ASSERT_TRUE(connectedTo(kDumpPort)) << "the program's port was not connected to the dump";
  output->noteOn(0, 60, 127);
  output->noteOff(0, 60);
  output->selectProgram(1, 0, 12);
  output->controlChange(3, 7, 100);

  // Program change is two bytes on the wire.
  EXPECT_EQ(received(5), (QStringList{"90 3C 7F", "80 3C 00", "B1 00 00", "C1 0C", "B3 07 64"}));
}

// Ports shift in the system's list as other programs come and go: the one
// chosen at the look is the one opened, wherever it has moved since.
TEST_F(MidiPortToJackPeer, APortThatMovedInTheListIsStillTheOneOpened) {
  const QString laterPort = "tastiva-later:input";
  TestChildProcess later("jack_midi_dump", QStringList{"tastiva-later"});
  ASSERT_TRUE(later.started());
  ASSERT_TRUE(waitFor([&] { return hasPort(laterPort); }, 15s)) << "the second dump's port did not appear";
  const std::vector<std::string> looked = system->portNames();
  const auto place = [](const std::vector<std::string>& ports, const QString& name) {
    return std::find(ports.begin(), ports.end(), name.toStdString()) - ports.begin();
  };
  ASSERT_LT(place(looked, kDumpPort), place(looked, laterPort));

  dump.reset();  // the port before it goes
  ASSERT_TRUE(waitFor([&] { return !hasPort(kDumpPort); }, 15s));
  const std::vector<std::string> now = system->portNames();
  ASSERT_LT(place(now, laterPort), place(looked, laterPort)) << "the chosen port did not move";

  ASSERT_TRUE(output->open(laterPort.toStdString()));
  ASSERT_TRUE(connectedTo(laterPort)) << "the program's port was not connected to the chosen dump";
  output->noteOn(0, 62, 100);
  EXPECT_EQ(received(later, 1), QStringList{"90 3E 64"});
  output->close();
}

TEST_F(MidiPortToJackPeer, TheChosenPortIsTheDefaultOutputUnlessCaptured) {
  config.set("midi/output", kDumpPort);
  QTemporaryDir files;
  const QString capturePath = files.path() + "/capture.txt";
  {
    ScopedVariable capture("TASTIVA_MIDI_CAPTURE", capturePath.toLocal8Bit());
    const std::optional<std::string> found = output->findOutput();
    ASSERT_EQ(found, midi::kDefaultOutput);
    ASSERT_TRUE(output->open(*found));
    output->noteOn(0, 61, 1);  // to the capture file only
    output->close();
  }
  QFile capture(capturePath);
  ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
  EXPECT_TRUE(capture.readAll().endsWith(" 90 3D 01\n"));

  const std::optional<std::string> found = output->findOutput();
  ASSERT_EQ(found, midi::kDefaultOutput);
  ASSERT_TRUE(output->open(*found));
  ASSERT_TRUE(connectedTo(kDumpPort)) << "the program's port was not connected to the dump";
  output->noteOn(0, 60, 127);
  EXPECT_EQ(system->builtInSynth().starts(), 0);
  // The captured note never reached the port: the first message there is this one.
  EXPECT_EQ(received(1), QStringList{"90 3C 7F"});
}

}  // namespace
