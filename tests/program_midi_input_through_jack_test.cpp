// The real program played from a MIDI source through a private JACK server:
// the source connects to the program's own port Tastiva:midi_in, and its
// notes strike the keys, so the capture shows the note-on at once and the
// note-off of the release timing about a second later.
// Runs under an X server (ctest runs it under xvfb-run); skipped elsewhere.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "midi/MidiPorts.h"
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

TEST(ProgramMidiInput, ASourceOnTheProgramsOwnPortStrikesTheKeys) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (xvfb-run)";
  if (!JackTestServer::jackdInstalled()) GTEST_SKIP() << "jackd is not installed";
  JackTestServer server;
  ASSERT_TRUE(server.running()) << server.log().toStdString();
  QTemporaryDir home;
  const QString capture = home.path() + "/capture.txt";
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  qputenv("TASTIVA_MIDI_CAPTURE", capture.toLocal8Bit());
  qputenv("QT_QPA_PLATFORM", "xcb");
  TestChildProcess program(TASTIVA_PROGRAM, {});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitFor(
      [&] {
        const auto ports = server.ports();
        return std::find(ports.begin(), ports.end(), "Tastiva:midi_in") != ports.end();
      },
      15s))
      << "the program's input port did not appear\n" << program.errors().toStdString();
  ASSERT_TRUE(waitFor([&] { return firstAt(captureLines(capture), "C1 0C 00") >= 0; }, 15s));

  auto source = midi::openMidiPort({midi::MidiPortSystem::Jack, "Tastiva:midi_in"});
  ASSERT_NE(source, nullptr) << "a source could not connect to Tastiva:midi_in";
  std::this_thread::sleep_for(300ms);  // the connection takes effect in a later cycle
  ASSERT_TRUE(source->send(0x7F3C90));  // note 60: key 24 of the active, lower keyboard
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(source->send(0x003C80));
  ASSERT_TRUE(waitFor([&] { return firstAt(captureLines(capture), "80 3C 00") >= 0; }, 5s))
      << captureLines(capture).join("\n").toStdString();
  const QStringList lines = captureLines(capture);
  const qint64 on = firstAt(lines, "90 3C 7F");
  const qint64 off = firstAt(lines, "80 3C 00");
  ASSERT_GE(on, 0);
  std::printf("note-off %.3f s after the note-on\n", (off - on) / 1e6);
  EXPECT_GT(off - on, 900'000) << "ended by the release timing, not by the note-off";
  EXPECT_LT(off - on, 1'300'000);
}

}  // namespace
