// SPDX-License-Identifier: GPL-3.0-or-later
// The real program played from a MIDI source through a private JACK server:
// a source connected to the program's own port Tastiva:midi_in (by the
// source, by jack_connect from outside) or the source the setting midi/input
// names strikes the keys, so the capture shows the note-on at once and the
// note-off when the source sends it. A source that comes
// and goes a hundred times leaves the program playing, its memory where it was.
// Runs under an X server (ctest runs it on an X server of its own); skipped elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "midi/MidiPorts.h"
#include "support/AddressSanitizer.h"
#include "support/JackMidiSource.h"
#include "support/JackTestServer.h"

namespace {

using namespace std::chrono_literals;

QStringList captureLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The moment (capture microseconds) of the first line with these bytes; -1 when none.
qint64 firstAt(const QStringList& lines, const QString& bytes) {
  for (const QString& line : lines)
    if (line.section(' ', 1) == bytes) return line.section(' ', 0, 0).toLongLong();
  return -1;
}

// Peak resident memory of a process, in KiB (VmHWM); -1 when it is gone.
long peakResidentKiB(qint64 pid) {
  QFile status(QString("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  return -1;
}

// The program in a home of its own on a private JACK server, with the capture output.
class ProgramOnJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (tests/lib/with-x-server)";
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    server_ = std::make_unique<JackTestServer>(256, JackTestServer::Cycles::WaitForEveryClient);
    ASSERT_TRUE(server_->running()) << server_->log().toStdString();
    capture_ = home_.path() + "/capture.txt";
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home_.path() + "/data").toLocal8Bit());
    qputenv("TASTIVA_MIDI_CAPTURE", capture_.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
  }

  // The setting midi/input, as the sound settings store it.
  void chooseSource(const std::string& port) {
    QDir().mkpath(home_.path() + "/config/Tastiva");
    QFile conf(home_.path() + "/config/Tastiva/Tastiva.conf");
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(("[midi]\ninput=" + port + "\n").c_str());
  }

  // Starts it and waits for its own port and for start-up's program change.
  void startProgram() {
    program_ = std::make_unique<TestChildProcess>(TASTIVA_PROGRAM, QStringList{});
    ASSERT_TRUE(program_->started());
    ASSERT_TRUE(waitFor(
        [&] {
          const auto ports = server_->ports();
          return std::find(ports.begin(), ports.end(), "Tastiva:midi_in") != ports.end();
        },
        15s))
        << "the program's input port did not appear\n" << program_->errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return firstAt(captureLines(capture_), "C1 0C 00") >= 0; }, 15s));
  }

  // Whether the program connected to the source's port within `limit`.
  bool connectedWithin(const JackMidiSource& source, std::chrono::milliseconds limit) {
    return waitFor(
        [&] {
          const auto c = server_->connections();
          const auto from = c.find(QString::fromStdString(source.portName()));
          return from != c.end() && !from->second.empty();
        },
        limit);
  }

  // Whether a note-on of `note` from `source` reaches the capture within 5 s.
  // A new connection carries notes only once the program's client runs in
  // the server's cycles with it, which an idle program joins some time after
  // the connection shows (joining reconnects its ports for a moment), the
  // longer the busier the machine: so the note is struck again, a quarter of
  // a second apart, until one is heard.
  bool notePlays(JackMidiSource& source, int note) {
    const QString bytes = QString::asprintf("90 %02X 7F", note);
    const qsizetype before = captureLines(capture_).size();
    const auto limit = std::chrono::steady_clock::now() + 5s;
    do {
      if (!source.send({0x90, std::uint8_t(note), 0x7F}) || !source.send({0x80, std::uint8_t(note), 0})) return false;
      if (waitFor([&] { return firstAt(captureLines(capture_).mid(before), bytes) >= 0; }, 250ms)) return true;
    } while (std::chrono::steady_clock::now() < limit);
    return false;
  }

  QTemporaryDir home_;
  QString capture_;
  std::unique_ptr<JackTestServer> server_;
  std::unique_ptr<TestChildProcess> program_;
};

TEST_F(ProgramOnJack, ASourceOnTheProgramsOwnPortStrikesTheKeys) {
  startProgram();
  auto source = midi::openMidiPort({midi::MidiPortSystem::Jack, "Tastiva:midi_in"});
  ASSERT_NE(source, nullptr) << "a source could not connect to Tastiva:midi_in";
  std::this_thread::sleep_for(300ms);  // the connection takes effect in a later cycle
  ASSERT_TRUE(source->send(midi::Message::noteOn(0, 60, 127)));  // note 60: key 24 of the active, lower keyboard
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(source->send(midi::Message::noteOff(0, 60)));
  ASSERT_TRUE(waitFor([&] { return firstAt(captureLines(capture_), "80 3C 00") >= 0; }, 5s))
      << captureLines(capture_).join("\n").toStdString();
  const QStringList lines = captureLines(capture_);
  const qint64 on = firstAt(lines, "90 3C 7F");
  const qint64 off = firstAt(lines, "80 3C 00");
  ASSERT_GE(on, 0);
  std::printf("note-off %.3f s after the note-on\n", (off - on) / 1e6);
  EXPECT_GT(off - on, 150'000) << "held until its note-off";
  EXPECT_LT(off - on, 900'000) << "ended by the note-off, not by the release timing";
}

TEST_F(ProgramOnJack, TheSourceTheSettingNamesPlaysWithoutAConnectionMadeForIt) {
  JackMidiSource source("keyboard-by-setting");
  ASSERT_TRUE(source.opened());
  chooseSource(source.portName());
  startProgram();
  ASSERT_TRUE(connectedWithin(source, 15s))
      << "the program did not connect to the source it was told of";
  EXPECT_TRUE(notePlays(source, 60)) << captureLines(capture_).join("\n").toStdString();
}

// A MIDI keyboard chosen in the settings but plugged in only after the
// program started, then unplugged for a moment and plugged in again (the
// program looks once a second: it must have seen the keyboard gone).
TEST_F(ProgramOnJack, TheSourceTheSettingNamesIsConnectedWhenItIsPluggedInLater) {
  chooseSource("keyboard-plugged-later:out");
  startProgram();
  for (int plugging = 0; plugging < 2; ++plugging) {
    if (plugging > 0) std::this_thread::sleep_for(2500ms);  // unplugged
    auto source = std::make_unique<JackMidiSource>("keyboard-plugged-later");
    ASSERT_TRUE(source->opened());
    ASSERT_TRUE(connectedWithin(*source, 10s)) << "plugged in " << plugging + 1 << ": the program did not connect to it";
    EXPECT_TRUE(notePlays(*source, 60 + plugging)) << captureLines(capture_).join("\n").toStdString();
  }
}

// A JACK server started after the program: the program's own input port
// comes with it, while the program looks for the keyboard it was told of.
TEST_F(ProgramOnJack, TheOwnPortComesWithAServerStartedAfterTheProgram) {
  chooseSource("keyboard-on-a-later-server:out");
  server_->kill();
  program_ = std::make_unique<TestChildProcess>(TASTIVA_PROGRAM, QStringList{});
  ASSERT_TRUE(program_->started());
  ASSERT_TRUE(waitFor([&] { return firstAt(captureLines(capture_), "C1 0C 00") >= 0; }, 15s));
  ASSERT_TRUE(server_->startAgain()) << server_->log().toStdString();
  ASSERT_TRUE(waitFor(
      [&] {
        const auto ports = server_->ports();
        return std::find(ports.begin(), ports.end(), "Tastiva:midi_in") != ports.end();
      },
      10s))
      << "the program's input port did not appear on the server started later";
  JackMidiSource source("keyboard-on-a-later-server");
  ASSERT_TRUE(source.opened());
  ASSERT_TRUE(connectedWithin(source, 10s));
  EXPECT_TRUE(notePlays(source, 60)) << captureLines(capture_).join("\n").toStdString();
}

// The program's client is in JACK's cycles from its start, as every JACK
// client is: a source that connects late and plays at once is heard, with no
// moment for the connection to settle.
TEST_F(ProgramOnJack, ASourceThatConnectsLateAndPlaysAtOnceIsHeard) {
  startProgram();
  std::this_thread::sleep_for(2s);  // start-up's work done
  JackMidiSource source("keyboard-connected-late");
  ASSERT_TRUE(source.opened());
  ASSERT_TRUE(source.connectTo("Tastiva:midi_in"));
  EXPECT_TRUE(notePlays(source, 64)) << captureLines(capture_).join("\n").toStdString();
  EXPECT_TRUE(connectedWithin(source, 1s)) << "the connection was dropped";
}

TEST_F(ProgramOnJack, ASourceConnectedFromOutsidePlays) {
  startProgram();
  JackMidiSource source("keyboard-from-outside");
  ASSERT_TRUE(source.opened());
  runToEnd("jack_connect", {QString::fromStdString(source.portName()), "Tastiva:midi_in"});
  ASSERT_TRUE(waitFor(
      [&] {
        const auto c = server_->connections();
        const auto from = c.find(QString::fromStdString(source.portName()));
        return from != c.end() && std::find(from->second.begin(), from->second.end(), "Tastiva:midi_in") !=
                                      from->second.end();
      },
      10s))
      << "jack_connect did not connect the source";
  EXPECT_TRUE(notePlays(source, 62)) << captureLines(capture_).join("\n").toStdString();
}

// Connected and disconnected a hundred times, its port taken away and back,
// the client closed and opened again: the program stays, plays what comes
// after, and keeps no memory of it.
TEST_F(ProgramOnJack, ASourceComingAndGoingLeavesItPlaying) {
  startProgram();
  auto source = std::make_unique<JackMidiSource>("flapping-keyboard");
  ASSERT_TRUE(source->opened());
  ASSERT_TRUE(source->connectTo("Tastiva:midi_in"));
  ASSERT_TRUE(notePlays(*source, 60));
  std::this_thread::sleep_for(1500ms);  // its release countdown over: the working size is reached
  const long peakBefore = peakResidentKiB(program_->pid());

  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(source->disconnectFrom("Tastiva:midi_in")) << "round " << i;
    ASSERT_TRUE(source->connectTo("Tastiva:midi_in")) << "round " << i;
    // Notes mid-way, some of them cut off by the next disconnection.
    source->send({0x90, std::uint8_t(40 + i % 40), 100});
    if (i % 10 == 0) {
      ASSERT_TRUE(source->reregisterPort() && source->connectTo("Tastiva:midi_in")) << i;
    }
  }
  for (int i = 0; i < 20; ++i) {
    source = std::make_unique<JackMidiSource>("flapping-keyboard");
    ASSERT_TRUE(source->opened()) << "reopening " << i;
    ASSERT_TRUE(source->connectTo("Tastiva:midi_in")) << "reopening " << i;
    source->send({0x90, std::uint8_t(40 + i), 100});
  }
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(program_->running()) << program_->errors().toStdString();
  EXPECT_TRUE(notePlays(*source, 72)) << "the program did not play a note after the source came and went";
  std::this_thread::sleep_for(1500ms);
  const long peakAfter = peakResidentKiB(program_->pid());
  std::printf("peak resident %ld KiB before, %ld KiB after\n", peakBefore, peakAfter);
  // Each connection costs libjack a little bookkeeping; a client's worth of
  // memory kept for each of the 100 rounds would be megabytes.
  if (!testsupport::kUnderAddressSanitizer) {
    EXPECT_LE(peakAfter - peakBefore, 1024);
  }
}

}  // namespace
