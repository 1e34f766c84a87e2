// SPDX-License-Identifier: GPL-3.0-or-later
// The real program on a real X display, sounding through its built-in
// synthesizer into a private JACK server: a key pressed with xdotool is heard
// in what jack_rec records, and falls silent after its release time; and
// the sound comes back by itself after the server is killed and restarted.
// Runs under an X server (ctest runs it on an X server of its own); skipped elsewhere.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <thread>

#include "support/JackTestServer.h"
#include "support/WavFile.h"

namespace {

using namespace std::chrono_literals;

// A program built with the sanitizers on a busy machine may take its time to
// show its window: a search waits up to a minute.
int xdotool(const QStringList& arguments, QString* output = nullptr) {
  QProcess p;
  p.start("xdotool", arguments);
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished(5000);
  }
  if (output) *output = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  return p.exitCode();
}

class ProgramThroughJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (tests/lib/with-x-server)";
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    server = std::make_unique<JackTestServer>();
    ASSERT_TRUE(server->running()) << server->log().toStdString();
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qunsetenv("TASTIVA_MIDI_CAPTURE");
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse");  // the synth must take JACK here
    qputenv("QT_QPA_PLATFORM", "xcb");

    program = std::make_unique<TestChildProcess>(TASTIVA_PROGRAM, QStringList{});
    ASSERT_TRUE(program->started());
    xdotool({"search", "--sync", "--onlyvisible", "--name", "^Tastiva$"}, &window);
    window = window.section('\n', 0, 0);
    ASSERT_FALSE(window.isEmpty()) << program->errors().toStdString();
  }
  void TearDown() override {
    program.reset();
    server.reset();
  }

  // The synth's outputs, once the program has opened its default output
  // (waits up to `seconds`).
  std::vector<QString> synthOutputs(int seconds) {
    std::vector<QString> outputs;
    for (int i = 0; i < seconds * 20 && outputs.size() < 2; ++i) {
      outputs.clear();
      for (const auto& [port, connected] : server->connections())
        if (!port.startsWith("system:") && !connected.empty() && connected.front().startsWith("system:playback_"))
          outputs.push_back(port);
      if (outputs.size() < 2) std::this_thread::sleep_for(50ms);
    }
    return outputs;
  }

  // Records the synth's outputs for 5 s, striking middle C on the lower
  // keyboard (the A key) near its start.
  std::optional<WavAudio> recordAStrike(const std::vector<QString>& outputs) {
    const QString wav = home.path() + "/heard.wav";
    QFile::remove(wav);
    QStringList recordArguments{"-f", wav, "-b", "16", "-d", "5"};
    for (const QString& port : outputs) recordArguments << port;
    TestChildProcess recorder("jack_rec", recordArguments);
    if (!recorder.started()) return std::nullopt;
    for (int i = 0; i < 300; ++i) {
      const auto c = server->connections();
      const auto input = c.find("jackrec:input2");
      if (input != c.end() && !input->second.empty()) break;
      std::this_thread::sleep_for(50ms);
    }
    xdotool({"windowfocus", "--sync", window});
    std::this_thread::sleep_for(300ms);
    xdotool({"keydown", "38"});
    std::this_thread::sleep_for(200ms);
    xdotool({"keyup", "38"});
    if (!recorder.waitForExit(30s)) return std::nullopt;
    return readWav(wav);
  }

  QTemporaryDir home;
  std::unique_ptr<JackTestServer> server;
  std::unique_ptr<TestChildProcess> program;
  QString window;
};

TEST_F(ProgramThroughJack, ARealKeyPressIsHeardFromTheBuiltInSynthesizer) {
  const std::vector<QString> outputs = synthOutputs(10);
  ASSERT_EQ(outputs.size(), 2u) << "the program's synthesizer did not reach JACK";
  const auto audio = recordAStrike(outputs);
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

// The sound server killed and started again: the program, never restarted,
// finds it again by itself and a key struck 3 s later is heard.
TEST_F(ProgramThroughJack, SoundComesBackWhenTheServerIsKilledAndStartedAgain) {
  ASSERT_EQ(synthOutputs(10).size(), 2u) << "the program's synthesizer did not reach JACK";
  server->kill();
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(server->startAgain()) << server->log().toStdString();
  const auto back = std::chrono::steady_clock::now();
  const std::vector<QString> outputs = synthOutputs(10);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count();
  ASSERT_EQ(outputs.size(), 2u) << "the synthesizer did not come back";
  std::printf("the synthesizer's ports were back %.2f s after the server\n", seconds);
  EXPECT_LT(seconds, 3.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, int((3.0 - seconds) * 1000))));
  const auto audio = recordAStrike(outputs);
  ASSERT_TRUE(audio.has_value());
  const auto onset = audio->firstAbove(0.001f);
  ASSERT_TRUE(onset.has_value()) << "nothing was heard";
  const double loud = audio->rms(*onset, *onset + 0.3);
  std::printf("heard at %.3f s, RMS %.5f\n", *onset, loud);
  EXPECT_GT(loud, 0.01);
  EXPECT_TRUE(program->running()) << "the program survived";
}

}  // namespace
