// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, with notes sounding, ended each way a player or the
// system ends it: its close button, Ctrl+Q, the window manager's close
// (WM_DELETE_WINDOW), SIGTERM, SIGINT and SIGHUP. Every time, what sounds
// gets its note-off and each channel the program used its All Notes Off,
// last of all, and the program ends at once: in the capture file, and on
// the own port through JACK as jack_midi_dump hears it. Against a JACK
// server that no longer answers it still ends within its limit, and a
// second signal ends it at once.
// Runs under an X server (ctest runs it on an X server of its own); skipped elsewhere.
#include <gtest/gtest.h>

#include <QStringList>
#include <csignal>
#include <set>
#include <thread>
#include <utility>

#include "common/Twips.h"
#include "support/CaptureFile.h"
#include "support/JackTestServer.h"
#include "support/TastivaRun.h"

namespace {

using namespace std::chrono_literals;

enum class WayOut { CloseButton, CtrlQ, WindowManager, Terminate, Interrupt, HangUp };

struct WayOutCase {
  const char* name;
  WayOut way;
  int exitStatus;  // as ChildProgram tells it: 128 + the signal that ended it
};

constexpr WayOutCase kWaysOut[] = {
    {"close button", WayOut::CloseButton, 0},      {"Ctrl+Q", WayOut::CtrlQ, 0},
    {"window manager's close", WayOut::WindowManager, 0},
    {"SIGTERM", WayOut::Terminate, 128 + SIGTERM}, {"SIGINT", WayOut::Interrupt, 128 + SIGINT},
    {"SIGHUP", WayOut::HangUp, 128 + SIGHUP},
};

constexpr unsigned kKeyA = 38;     // key 24 of the lower keyboard: note 60 (3C)
constexpr unsigned kKeyZero = 19;  // the main block's 0
constexpr unsigned kKeyControl = 37, kKeyQ = 24;

// A message as the capture and jack_midi_dump both write it: "80 3C 00".
using Message = QString;

// The notes sounding after `messages`, as note-offs "8c nn 00".
std::set<Message> soundingAfter(const QStringList& messages) {
  std::set<Message> sounding;
  for (const Message& m : messages) {
    const QStringList bytes = m.split(' ');
    if (bytes.size() < 3) continue;
    const bool on = bytes[0].startsWith('9') && bytes[2] != "00";
    const bool off = bytes[0].startsWith('8') || bytes[0].startsWith('9');
    const Message noteOff = "8" + bytes[0].mid(1) + " " + bytes[1] + " 00";
    if (on)
      sounding.insert(noteOff);
    else if (off)
      sounding.erase(noteOff);
  }
  return sounding;
}

// Both notes that holdNotes() struck sound after `messages`.
bool bothHeld(const QStringList& messages) {
  const std::set<Message> sounding = soundingAfter(messages);
  return sounding.size() >= 2 && sounding.count("80 3C 00");
}

// What the ending must send after `before`: a note-off for every note that
// sounds, then All Notes Off on the lower keyboard's channel and on the
// upper's, which the start-up's program changes used; nothing after.
// The way out may strike a note of its own first (the Q of Ctrl+Q plays, as
// every key of its block does): that one must be ended too.
::testing::AssertionResult endedEverything(QStringList before, QStringList after) {
  while (!after.isEmpty() && after.first().startsWith('9') && !after.first().endsWith(" 00"))
    before << after.takeFirst();
  const std::set<Message> sounding = soundingAfter(before);
  if (!sounding.count("80 3C 00")) return ::testing::AssertionFailure() << "the held note was not sounding";
  const QStringList allNotesOff{"B0 7B 00", "B1 7B 00"};
  const auto failure = [&] {
    return ::testing::AssertionFailure() << "sounding: " << QStringList(sounding.begin(), sounding.end()).join(", ").toStdString()
                                         << "\nsent at the end: " << after.join(", ").toStdString();
  };
  if (after.size() != qsizetype(sounding.size()) + allNotesOff.size()) return failure();
  const std::set<Message> ended(after.begin(), after.begin() + qsizetype(sounding.size()));
  if (ended != sounding || after.mid(qsizetype(sounding.size())) != allNotesOff) return failure();
  return ::testing::AssertionSuccess();
}

QStringList asText(const std::vector<bench::CapturedMessage>& messages) {
  QStringList text;
  for (const auto& m : messages)
    text << QString::asprintf("%02X %02X %02X", unsigned(m.status), unsigned(m.data1), unsigned(m.data2));
  return text;
}

class ProgramEndsItsNotes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (tests/lib/with-x-server)";
    x = std::make_unique<bench::XSession>();
  }

  std::unique_ptr<bench::TastivaRun> startProgram(bool capture, const std::string& settings = {}) {
    auto run = std::make_unique<bench::TastivaRun>(*x, TASTIVA_PROGRAM, capture);
    if (!settings.empty()) {
      bench::makeFolders(run->configFolder() + "/Tastiva");
      bench::writeWholeFile(run->configFolder() + "/Tastiva/Tastiva.conf", settings);
    }
    run->start(60s);
    return run;
  }

  // The note length becomes 1000 ms a release step (a 0 typed after the box's
  // 100), so that nothing ends by itself for ten seconds; the 0 plays a note
  // of its own. Then A is struck and held.
  void holdNotes(bench::TastivaRun& run) {
    run.click({int(twips::toPixels(7320 + 735 - 45)), int(twips::toPixels(2360 + 150))});
    x->keyDown(kKeyZero);
    x->keyUp(kKeyZero);
    x->keyDown(kKeyA);
    x->sync();
    held = true;
  }

  // Asks the program to end; returns when the request went out (monotonic
  // microseconds): a button fires on its release.
  std::int64_t endBy(WayOut way, bench::TastivaRun& run) {
    bench::ChildProgram& program = run.process();
    switch (way) {
      case WayOut::CloseButton: run.clickButton(instrument::Button::Close); break;
      case WayOut::CtrlQ:
        x->keyDown(kKeyControl);
        x->keyDown(kKeyQ);
        x->keyUp(kKeyQ);
        x->keyUp(kKeyControl);
        x->sync();
        break;
      case WayOut::WindowManager: x->askToClose(run.window()); break;
      case WayOut::Terminate: program.sendSignal(SIGTERM); break;
      case WayOut::Interrupt: program.sendSignal(SIGINT); break;
      case WayOut::HangUp: program.sendSignal(SIGHUP); break;
    }
    return bench::nowMicroseconds();
  }

  // Milliseconds from `since` (monotonic microseconds) until the program has
  // ended; -1 when it still runs after `limit`.
  static double millisecondsToEnd(bench::TastivaRun& run, std::int64_t since, std::chrono::milliseconds limit) {
    const std::int64_t end = bench::nowMicroseconds() + std::int64_t(limit.count()) * 1000;
    while (run.process().running()) {
      if (bench::nowMicroseconds() > end) return -1;
      std::this_thread::sleep_for(1ms);
    }
    return double(bench::nowMicroseconds() - since) / 1000.0;
  }

  void TearDown() override {
    if (!x) return;
    if (held) x->keyUp(kKeyA);
    x->sync();
  }

  std::unique_ptr<bench::XSession> x;
  bool held = false;
};

TEST_F(ProgramEndsItsNotes, EveryWayOutEndsTheNotesInTheCaptureAndEndsAtOnce) {
  for (const WayOutCase& c : kWaysOut) {
    SCOPED_TRACE(c.name);
    auto run = startProgram(/*capture=*/true);
    const std::size_t before = run->startupMessages();
    holdNotes(*run);
    ASSERT_TRUE(waitFor([&] { return bothHeld(asText(bench::readCapture(run->capturePath()))); }, 10s));
    const QStringList played = asText(bench::readCapture(run->capturePath()));
    const std::int64_t asked = endBy(c.way, *run);
    const double took = millisecondsToEnd(*run, asked, 10s);
    ASSERT_GE(took, 0) << "the program did not end";
    std::printf("%s: the program ended %.0f ms after it was asked\n", c.name, took);
    EXPECT_LT(took, 2000);
    EXPECT_EQ(run->process().exitStatus(), c.exitStatus);
    const QStringList all = asText(bench::readCapture(run->capturePath()));
    EXPECT_GT(played.size(), qsizetype(before));
    EXPECT_TRUE(endedEverything(played, all.mid(played.size())));
    x->keyUp(kKeyA);
    held = false;
  }
}

// The own port on a private JACK server, jack_midi_dump listening on it.
class ProgramEndsItsNotesOnJack : public ProgramEndsItsNotes {
 protected:
  void SetUp() override {
    ProgramEndsItsNotes::SetUp();
    if (IsSkipped()) return;
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    // Every message is counted: the server waits for a late jack_midi_dump,
    // which would otherwise find its buffer rewritten by the next cycle.
    server = std::make_unique<JackTestServer>(256, JackTestServer::Scheduling::Ordinary,
                                              JackTestServer::Cycles::WaitForEveryClient);
    ASSERT_TRUE(server->running()) << server->log().toStdString();
    run = startProgram(/*capture=*/false, "[midi]\noutput=(own port)\n");
    ASSERT_TRUE(waitFor([&] { return hasPort("Tastiva:midi_out"); }, 30s)) << "no Tastiva:midi_out";
    dump = std::make_unique<TestChildProcess>("jack_midi_dump", QStringList{"tastiva-dump"});
    ASSERT_TRUE(dump->started());
    ASSERT_TRUE(waitFor([&] { return hasPort(kDumpPort); }, 15s));
    runToEnd("jack_connect", {"-s", server->name(), "Tastiva:midi_out", kDumpPort});
    // A program that connects is sent both keyboards' instruments: the own
    // port plays then, and the channels are used on it.
    ASSERT_TRUE(waitFor([&] { return heard().contains("C1 0C"); }, 20s)) << heard().join('\n').toStdString();
  }
  void TearDown() override {
    ProgramEndsItsNotes::TearDown();
    if (run) run->stop();
    dump.reset();
    // The server is given the moment to see the program's client leave (see
    // program_own_port_through_jack_test).
    if (server) {
      server->unwedge();
      waitFor([&] { return !hasPort("Tastiva:midi_out"); }, 5s);
    }
    server.reset();
  }

  bool hasPort(const QString& name) {
    const auto ports = server->ports();
    return std::find(ports.begin(), ports.end(), name) != ports.end();
  }
  QStringList heard() { return midiDumpMessages(dump->output()); }
  void holdNotesHeard() {
    holdNotes(*run);
    ASSERT_TRUE(waitFor([&] { return bothHeld(heard()); }, 10s)) << heard().join('\n').toStdString();
  }

  const QString kDumpPort = "tastiva-dump:input";
  std::unique_ptr<JackTestServer> server;
  std::unique_ptr<bench::TastivaRun> run;
  std::unique_ptr<TestChildProcess> dump;
};

TEST_F(ProgramEndsItsNotesOnJack, SigtermEndsTheNotesOnTheOwnPortBeforeItLeaves) {
  holdNotesHeard();
  const QStringList played = heard();
  ASSERT_GE(millisecondsToEnd(*run, endBy(WayOut::Terminate, *run), 10s), 0) << "the program did not end";
  waitFor([&] { return heard().endsWith("B1 7B 00"); }, 5s);
  EXPECT_TRUE(endedEverything(played, heard().mid(played.size())));
}

TEST_F(ProgramEndsItsNotesOnJack, TheCloseButtonEndsTheNotesOnTheOwnPortBeforeItLeaves) {
  holdNotesHeard();
  const QStringList played = heard();
  ASSERT_GE(millisecondsToEnd(*run, endBy(WayOut::CloseButton, *run), 10s), 0) << "the program did not end";
  EXPECT_EQ(run->process().exitStatus(), 0);
  waitFor([&] { return heard().endsWith("B1 7B 00"); }, 5s);
  EXPECT_TRUE(endedEverything(played, heard().mid(played.size())));
}

// A server that stops answering holds the own ports' closing for ever: the
// program leaves it behind at its limit (3 s), and says so.
TEST_F(ProgramEndsItsNotesOnJack, AServerThatHangsDoesNotKeepTheProgramFromEnding) {
  server->wedge();
  const double took = millisecondsToEnd(*run, endBy(WayOut::CloseButton, *run), 20s);
  ASSERT_GE(took, 0) << "the program did not end";
  std::printf("against a hung server the program ended %.0f ms after it was asked\n", took);
  EXPECT_LT(took, 3000 + 5000);
  EXPECT_EQ(run->process().exitStatus(), 0);
  EXPECT_NE(bench::readWholeFile(run->outputPath()).find("did not close within 3 s"), std::string::npos)
      << bench::readWholeFile(run->outputPath());
}

TEST_F(ProgramEndsItsNotesOnJack, ASecondSignalEndsTheProgramAtOnce) {
  server->wedge();
  endBy(WayOut::Terminate, *run);
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(run->process().running()) << "the first signal ends the program in order: it waits on the server";
  const double took = millisecondsToEnd(*run, endBy(WayOut::Terminate, *run), 20s);
  ASSERT_GE(took, 0) << "the program did not end";
  std::printf("a second SIGTERM ended the program %.0f ms after it came\n", took);
  EXPECT_LT(took, 1000);
  EXPECT_EQ(run->process().exitStatus(), 128 + SIGTERM);
}

}  // namespace
