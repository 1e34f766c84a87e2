// The real program on a real X display, sounding through its built-in
// synthesizer into a private JACK server: a key pressed with xdotool is heard
// in what jack_rec records, and falls silent after its release time.
// Runs under an X server (ctest runs it under xvfb-run); skipped elsewhere.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "support/JackTestServer.h"
#include "support/WavFile.h"

namespace {

using namespace std::chrono_literals;

int xdotool(const QStringList& arguments, QString* output = nullptr) {
  QProcess p;
  p.start("xdotool", arguments);
  p.waitForFinished(20000);
  if (output) *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  return p.exitCode();
}

TEST(ProgramThroughJack, ARealKeyPressIsHeardFromTheBuiltInSynthesizer) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (xvfb-run)";
  if (!JackTestServer::jackdInstalled()) GTEST_SKIP() << "jackd is not installed";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";

  JackTestServer server;
  ASSERT_TRUE(server.running()) << server.log().toStdString();
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
  qunsetenv("TASTIVA_MIDI_CAPTURE");
  qputenv("PULSE_SERVER", "unix:/nonexistent/pulse");  // the synth must take JACK here
  qputenv("QT_QPA_PLATFORM", "xcb");

  TestChildProcess program(TASTIVA_PROGRAM, {});
  ASSERT_TRUE(program.started());
  QString window;
  xdotool({"search", "--sync", "--onlyvisible", "--name", "^Tastiva$"}, &window);
  window = window.section('\n', 0, 0);
  ASSERT_FALSE(window.isEmpty()) << program.errors().toStdString();

  // The synth's outputs appear once the program has opened its default output.
  std::vector<QString> outputs;
  for (int i = 0; i < 200 && outputs.size() < 2; ++i) {
    outputs.clear();
    for (const auto& [port, connected] : server.connections())
      if (!port.startsWith("system:") && !connected.empty() && connected.front().startsWith("system:playback_"))
        outputs.push_back(port);
    if (outputs.size() < 2) std::this_thread::sleep_for(50ms);
  }
  ASSERT_EQ(outputs.size(), 2u) << "the program's synthesizer did not reach JACK";

  const QString wav = home.path() + "/heard.wav";
  QStringList recordArguments{"-f", wav, "-b", "16", "-d", "5"};
  for (const QString& port : outputs) recordArguments << port;
  TestChildProcess recorder("jack_rec", recordArguments);
  ASSERT_TRUE(recorder.started());
  for (int i = 0; i < 300; ++i) {
    const auto c = server.connections();
    const auto input = c.find("jackrec:input2");
    if (input != c.end() && !input->second.empty()) break;
    std::this_thread::sleep_for(50ms);
  }

  xdotool({"windowfocus", "--sync", window});
  std::this_thread::sleep_for(300ms);
  xdotool({"keydown", "38"});  // A: the lower keyboard's key 24, middle C
  std::this_thread::sleep_for(200ms);
  xdotool({"keyup", "38"});

  ASSERT_TRUE(recorder.waitForExit(30s));
  const auto audio = readWav(wav);
  ASSERT_TRUE(audio.has_value());
  const auto onset = audio->firstAbove(0.001f);
  ASSERT_TRUE(onset.has_value()) << "nothing was heard";
  const double loud = audio->rms(*onset, *onset + 0.3);
  const double after = audio->rms(audio->seconds() - 1.0, audio->seconds());
  std::printf("heard at %.3f s, RMS %.5f; RMS in the last second %.7f\n", *onset, loud, after);
  EXPECT_GT(loud, 0.01);
  // The note-off comes 1.0 to 1.1 s after the press; the piano's tail is short.
  EXPECT_LT(after, loud / 100);
}

}  // namespace
