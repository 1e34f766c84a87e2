// SPDX-License-Identifier: GPL-3.0-or-later
// The sound settings and the output's recovery against a real JACK server
// and a real peer: choosing jack_midi_dump's port in the dialog sends it the
// keyboards' program changes and then the notes; when the peer quits, the
// sound falls back to the built-in synthesizer within a second, and when it
// starts again the sound returns to it within two. A peer that comes and
// goes many times a second leaves nothing behind.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <algorithm>

#include "midi/MidiOutput.h"
#include "midi/OutputSupervisor.h"
#include "midi/SystemMidi.h"
#include "platform/QtTimerFactory.h"
#include "platform/BackgroundWork.h"
#include "platform/SecondTicker.h"
#include "platform/Settings.h"
#include "support/InstrumentRig.h"
#include "support/JackTestServer.h"
#include "support/ScopedEnvironment.h"
#include "support/WakeUpLateness.h"
#include "window/SoundSettingsDialog.h"

namespace {

using namespace std::chrono_literals;
using Kind = midi::OutputState::Kind;

const QString kDumpPort = "tastiva-dump:input";

// Runs the event loop (the supervisor's timer and the ends of its jobs)
// until `done` holds; the milliseconds it took, or -1 on timeout.
qint64 runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer took;
  took.start();
  while (!done()) {
    if (took.elapsed() > timeout.count()) return -1;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return took.elapsed();
}

class SoundSettingsThroughJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    server = std::make_unique<JackTestServer>(256, cycles());
    ASSERT_TRUE(server->running()) << "jackd did not come up:\n" << server->log().toStdString();
    startDump();
    system = std::make_unique<midi::SystemMidi>();
    output = std::make_unique<midi::MidiOutput>(*system);
    ASSERT_TRUE(output->open(output->findOutput().value_or(midi::kDefaultOutput)));
    ASSERT_EQ(system->stateOf(output->handle()).kind, Kind::BuiltInSynth);
    midi::OutputSupervisor::Services services;
    services.output = output.get();
    services.system = system.get();
    services.timers = &platform::programTimers();
    services.work = &platform::threadWork();
    services.reopened = [this] {  // what the keyboards send after each new output
      output->selectProgram(0, 0, 0);
      output->selectProgram(1, 0, 12);
    };
    supervisor = std::make_unique<midi::OutputSupervisor>(std::move(services));
    supervisor->start();
    seconds = std::make_unique<platform::SecondTicker>(platform::programTimers());
    seconds->addListener([this](QTime) { supervisor->secondPassed(); });
  }
  void TearDown() override {
    dialog.reset();
    seconds.reset();
    supervisor.reset();
    if (output) output->close();
    output.reset();
    system.reset();
    dump.reset();
    server.reset();
  }

  // A server that waits for every client each cycle hands every message to
  // the peer even when it runs late, but stalls when the peer is killed; so
  // only a test whose peer stays waits for it.
  virtual JackTestServer::Cycles cycles() const { return JackTestServer::Cycles::RunPastLateClients; }

  void startDump() {
    dump = std::make_unique<TestChildProcess>("jack_midi_dump", QStringList{"tastiva-dump"});
    ASSERT_TRUE(dump->started());
    ASSERT_TRUE(waitFor([&] { return hasPort(kDumpPort); }, 15s)) << "jack_midi_dump's port did not appear";
  }
  bool hasPort(const QString& name) {
    const auto ports = server->ports();
    return std::find(ports.begin(), ports.end(), name) != ports.end();
  }
  // As the dialog chooses: the choice kept, then applied.
  void choosePort(const QString& port) {
    settings.setMidiOutput(port.toStdString());
    supervisor->choosePort(port.toStdString());
  }
  Kind playing() const { return system->stateOf(output->handle()).kind; }
  QStringList received() { return midiDumpMessages(dump->output()); }

  TemporaryConfig config;
  ScopedVariable noCapture{"TASTIVA_MIDI_CAPTURE", std::nullopt};
  ScopedVariable noPulse{"PULSE_SERVER", "unix:/nonexistent/pulse"};
  std::unique_ptr<JackTestServer> server;
  std::unique_ptr<TestChildProcess> dump;
  std::unique_ptr<midi::SystemMidi> system;
  std::unique_ptr<midi::MidiOutput> output;
  platform::Settings settings;  // the program's settings file, in the temporary config
  std::unique_ptr<midi::OutputSupervisor> supervisor;
  std::unique_ptr<platform::SecondTicker> seconds;  // the supervisor's looks
  FakeFileDialogs dialogs;
  std::unique_ptr<window::SoundSettingsDialog> dialog;
};

// Counts every message the peer gets: its server waits for it each cycle.
class SoundSettingsThroughWaitingJack : public SoundSettingsThroughJack {
 protected:
  JackTestServer::Cycles cycles() const override { return JackTestServer::Cycles::WaitForEveryClient; }
};

TEST_F(SoundSettingsThroughWaitingJack, ThePeersPortChosenInTheDialogGetsTheProgramsThenTheNotes) {
  dialog = std::make_unique<window::SoundSettingsDialog>(*supervisor, settings, dialogs, nullptr);
  dialog->show();  // while it shows, the ports are looked at every second
  QComboBox& list = dialog->outputList();
  const QString entry = kDumpPort + " (JACK)";
  ASSERT_GE(runUntil([&] { return list.findText(entry) >= 0; }, 5s), 0) << "the dialog never listed the peer";
  const int index = list.findText(entry);
  list.setCurrentIndex(index);
  emit list.activated(index);
  ASSERT_GE(runUntil([&] { return playing() == Kind::Port; }, 5s), 0);
  EXPECT_EQ(QString::fromStdString(settings.midiOutput()), kDumpPort);
  EXPECT_TRUE(dialog->nowPlayingLabel().text().contains(kDumpPort)) << dialog->nowPlayingLabel().text().toStdString();
  // The connection takes effect in a later cycle of the server.
  runUntil([] { return false; }, 300ms);
  output->noteOn(0, 60, 127);
  ASSERT_TRUE(waitFor([&] { return received().size() >= 5; }, 10s)) << received().join(", ").toStdString();
  EXPECT_EQ(received(), (QStringList{"B0 00 00", "C0 00", "B1 00 00", "C1 0C", "90 3C 7F"}));

  // Back to the built-in synthesizer: the note still sounding there ends first.
  const int synthEntry = list.findText("Built-in synthesizer");
  list.setCurrentIndex(synthEntry);
  emit list.activated(synthEntry);
  ASSERT_GE(runUntil([&] { return playing() == Kind::BuiltInSynth; }, 5s), 0);
  ASSERT_TRUE(waitFor([&] { return received().size() >= 6; }, 10s));
  EXPECT_EQ(received().at(5), "80 3C 00");
}

TEST_F(SoundSettingsThroughJack, APeerThatQuitsIsLeftWithinASecondAndReturnedToWithinTwo) {
  choosePort(kDumpPort);
  ASSERT_GE(runUntil([&] { return playing() == Kind::Port; }, 5s), 0);
  // A look and a change of output hand work from thread to thread; beside a
  // busy machine each hand-off may wait as long as the machine wakes threads late.
  const testsupport::WakeUpLateness lateness;

  dump.reset();  // the peer quits
  const qint64 leftAfter = runUntil([&] { return playing() == Kind::BuiltInSynth; }, 5s);
  const qint64 leftBound = lateness.boundMicroseconds((1000 + 300) * 1000) / 1000;
  std::printf("the sound fell back to the built-in synthesizer %lld ms after the peer quit (bound %lld ms)\n",
              leftAfter, leftBound);
  ASSERT_GE(leftAfter, 0);
  EXPECT_LE(leftAfter, leftBound);  // a look a second, and the time the look takes
  EXPECT_EQ(QString::fromStdString(settings.midiOutput()), kDumpPort) << "the choice stays";

  startDump();
  const qint64 backAfter = runUntil([&] { return playing() == Kind::Port; }, 5s);
  const qint64 backBound = lateness.boundMicroseconds(2000 * 1000) / 1000;
  std::printf("and returned to the peer %lld ms after it was back (bound %lld ms)\n", backAfter, backBound);
  ASSERT_GE(backAfter, 0);
  EXPECT_LE(backAfter, backBound);
}

TEST_F(SoundSettingsThroughJack, APeerThatComesAndGoesFiftyTimesLeavesNothingBehind) {
  choosePort(kDumpPort);
  ASSERT_GE(runUntil([&] { return playing() == Kind::Port; }, 5s), 0);
  for (int i = 0; i < 50; ++i) {
    dump.reset();
    runUntil([] { return false; }, 40ms);
    dump = std::make_unique<TestChildProcess>("jack_midi_dump", QStringList{"tastiva-dump"});
    runUntil([] { return false; }, 40ms);
  }
  ASSERT_TRUE(waitFor([&] { return hasPort(kDumpPort); }, 15s));
  // The last state wins: the peer is there, so the sound goes to it.
  ASSERT_GE(runUntil([&] { return playing() == Kind::Port; }, 15s), 0);
  runUntil([] { return false; }, 2500ms);
  EXPECT_EQ(playing(), Kind::Port);
  // The program's own JACK clients: the synthesizer, the port's one, and
  // "Tastiva" with the own ports, which a look brings in with the server.
  int clients = 0;
  QStringList names;
  for (const QString& port : server->ports()) {
    const QString client = port.section(':', 0, 0);
    if (!client.startsWith("Tastiva") || names.contains(client)) continue;
    names << client;
    ++clients;
  }
  EXPECT_LE(clients, 3) << names.join(", ").toStdString();
}

}  // namespace
