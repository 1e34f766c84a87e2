// SPDX-License-Identifier: GPL-3.0-or-later
// The real program with its own port chosen as the output, through a private
// JACK server: one client "Tastiva" holds both own ports; jack_midi_dump on
// Tastiva:midi_out hears the keyboards' instruments and a key struck
// through Tastiva:midi_in (its note-on, then the note-off of the release
// timing); and after the server is killed and started again both ports come
// back by themselves and carry the bytes again.
// Runs under an X server (ctest runs it on an X server of its own); skipped elsewhere.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <thread>

#include "midi/MidiPorts.h"
#include "support/JackTestServer.h"

namespace {

using namespace std::chrono_literals;

const QString kDumpPort = "tastiva-dump:input";

// Whether `expected` appear in `messages` in this order (others between them).
bool inOrder(const QStringList& messages, const QStringList& expected) {
  auto at = messages.begin();
  for (const QString& message : expected) {
    at = std::find(at, messages.end(), message);
    if (at == messages.end()) return false;
    ++at;
  }
  return true;
}

class OwnPortThroughJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (tests/lib/with-x-server)";
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    server = std::make_unique<JackTestServer>(256, JackTestServer::Cycles::WaitForEveryClient);
    ASSERT_TRUE(server->running()) << server->log().toStdString();
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qunsetenv("TASTIVA_MIDI_CAPTURE");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QSettings(home.path() + "/config/Tastiva/Tastiva.conf", QSettings::IniFormat)
        .setValue("midi/output", "(own port)");
    program = std::make_unique<TestChildProcess>(TASTIVA_PROGRAM, QStringList{});
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(waitFor([&] { return ownPortsThere(); }, 30s))
        << "the own ports did not appear\n" << program->errors().toStdString();
  }
  void TearDown() override {
    dump.reset();
    program.reset();
    // A server told to end while a client that was just ended is still on its
    // books dies of the broken pipe, and leaves its entry in the machine's
    // short list of JACK servers: it is given the moment to see it leave.
    if (server && server->running())
      waitFor(
          [&] {
            const auto ports = server->ports();
            return std::none_of(ports.begin(), ports.end(), [](const QString& p) { return p.startsWith("Tastiva"); });
          },
          5s);
    server.reset();
  }

  bool ownPortsThere() {
    const auto ports = server->ports();
    return std::count(ports.begin(), ports.end(), "Tastiva:midi_in") == 1 &&
           std::count(ports.begin(), ports.end(), "Tastiva:midi_out") == 1;
  }
  // jack_midi_dump, connected to Tastiva:midi_out.
  void listen() {
    dump = std::make_unique<TestChildProcess>("jack_midi_dump", QStringList{"tastiva-dump"});
    ASSERT_TRUE(dump->started());
    ASSERT_TRUE(waitFor(
        [&] {
          const auto ports = server->ports();
          return std::find(ports.begin(), ports.end(), kDumpPort) != ports.end();
        },
        15s));
    runToEnd("jack_connect", {"-s", server->name(), "Tastiva:midi_out", kDumpPort});
    ASSERT_TRUE(waitFor(
        [&] {
          const auto connections = server->connections();
          const auto out = connections.find("Tastiva:midi_out");
          return out != connections.end() && out->second == std::vector<QString>{kDumpPort};
        },
        5s));
  }
  QStringList heard() { return midiDumpMessages(dump->output()); }
  // Middle C into Tastiva:midi_in, as a MIDI keyboard plays it: it strikes key
  // 24 of the active, lower keyboard. The new connection carries notes only
  // once the program's client runs in the server's cycles with it, which it
  // joins some time after the connection shows (reconnecting its ports for a
  // moment), the longer the busier the machine: so the key is struck again,
  // a quarter of a second apart, until Tastiva:midi_out carries the strike.
  void strikeThroughTheInput() {
    auto source = midi::openMidiPort({midi::MidiPortSystem::Jack, "Tastiva:midi_in"});
    ASSERT_NE(source, nullptr) << "a source could not connect to Tastiva:midi_in";
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (true) {
      ASSERT_TRUE(source->send(midi::Message::noteOn(0, 60, 127)));
      if (waitFor([&] { return heard().contains("90 3C 7F"); }, 250ms)) break;
      ASSERT_TRUE(source->send(midi::Message::noteOff(0, 60)));
      ASSERT_LT(std::chrono::steady_clock::now(), limit) << "no strike came through:\n"
                                                          << heard().join('\n').toStdString();
    }
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(source->send(midi::Message::noteOff(0, 60)));
  }
  // Both keyboards' bank and program, as the program sends them at start.
  const QStringList instruments{"B0 00 00", "C0 00", "B1 00 00", "C1 0C"};

  QTemporaryDir home;
  std::unique_ptr<JackTestServer> server;
  std::unique_ptr<TestChildProcess> program;
  std::unique_ptr<TestChildProcess> dump;
};

TEST_F(OwnPortThroughJack, OtherProgramsHearTheInstrumentsAndTheKeysOnTastivasMidiOut) {
  for (const QString& port : server->ports())
    EXPECT_FALSE(port.startsWith("Tastiva-")) << "a second client for the own ports: " << port.toStdString();
  listen();
  ASSERT_TRUE(waitFor([&] { return inOrder(heard(), instruments); }, 10s)) << heard().join('\n').toStdString();
  strikeThroughTheInput();
  ASSERT_TRUE(waitFor([&] { return inOrder(heard(), {"90 3C 7F", "80 3C 00"}); }, 10s))
      << heard().join('\n').toStdString();
}

TEST_F(OwnPortThroughJack, BothOwnPortsComeBackWhenTheServerIsKilledAndStartedAgain) {
  server->kill();
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(server->startAgain()) << server->log().toStdString();
  const auto back = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitFor([&] { return ownPortsThere(); }, 15s)) << "the own ports did not come back";
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count();
  std::printf("the own ports were back %.2f s after the server\n", seconds);
  EXPECT_LT(seconds, 5.0);
  listen();
  ASSERT_TRUE(waitFor([&] { return inOrder(heard(), instruments); }, 10s)) << heard().join('\n').toStdString();
  strikeThroughTheInput();
  ASSERT_TRUE(waitFor([&] { return inOrder(heard(), {"90 3C 7F", "80 3C 00"}); }, 10s))
      << heard().join('\n').toStdString();
  EXPECT_TRUE(program->running());
}

}  // namespace
