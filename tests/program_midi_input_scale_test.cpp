// SPDX-License-Identifier: GPL-3.0-or-later
// The real program played a C major scale from a MIDI source on JACK: the
// eight note-ons leave in order on the keyboard's channel, and the key of
// the note still held is drawn lit in the window (its pixels in a
// screenshot taken with ImageMagick's import, against the same key before).
// Runs under an X server (ctest runs it on an X server of its own); skipped elsewhere.
// TASTIVA_SCREENSHOT=PATH keeps the screenshot of the held note there.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <thread>

#include "common/Twips.h"
#include "window/keyboard/KeyColours.h"
#include "keyboard/KeyGeometry.h"
#include "support/CaptureFile.h"
#include "support/JackMidiSource.h"
#include "support/JackTestServer.h"
#include "support/TastivaRun.h"

namespace {

using namespace std::chrono_literals;

constexpr int kScale[] = {60, 62, 64, 65, 67, 69, 71, 72};
constexpr int kLowerBaseNote = 36;

QImage windowShot(unsigned long window, const QString& path) {
  QProcess import;
  import.start("import", {"-window", QString::number(window), path});
  if (!import.waitForFinished(20000) || import.exitCode() != 0) return {};
  return QImage(path);
}

// A white key's face shows between the black keys' ends and the strip of
// key names: its colour is read there, in the middle of the key.
QColor keyColour(const QImage& shot, int key) {
  const double lowerKeyboardLeft = 720, lowerKeyboardTop = 3840;  // twips, in the window
  const keyboard::TwipsRect r = keyboard::keyRect(key);
  const double faceY = (keyboard::kBlackKeyHeight + keyboard::kKeyNameStrip.top) / 2.0;
  return shot.pixelColor(int(std::lround(twips::toPixels(lowerKeyboardLeft + r.left + r.width / 2.0))),
                         int(std::lround(twips::toPixels(lowerKeyboardTop + faceY))));
}

TEST(ProgramMidiInputScale, TheScaleLeavesInOrderAndTheHeldKeyIsLit) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (tests/lib/with-x-server)";
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  if (QStandardPaths::findExecutable("import").isEmpty()) GTEST_SKIP() << "ImageMagick's import is not installed";
  JackTestServer server(256, JackTestServer::Cycles::WaitForEveryClient);
  ASSERT_TRUE(server.running()) << server.log().toStdString();
  bench::XSession x;
  bench::TastivaRun run(x, TASTIVA_PROGRAM, /*capture=*/true);
  ASSERT_NO_THROW(run.start(60s));
  JackMidiSource source("scale-source");
  ASSERT_TRUE(source.opened());
  ASSERT_TRUE(waitFor([&] { return source.connectTo("Tastiva:midi_in"); }, 30s)) << "no Tastiva:midi_in";
  std::this_thread::sleep_for(300ms);  // the connection takes effect in a later cycle

  QTemporaryDir shots;
  const int lastKey = kScale[7] - kLowerBaseNote;
  const QImage before = windowShot(run.window().id, shots.filePath("before.png"));
  ASSERT_FALSE(before.isNull()) << "import could not take the window";

  const std::size_t from = bench::readCapture(run.capturePath()).size();
  for (int note : kScale) {
    if (note != kScale[0]) std::this_thread::sleep_for(250ms);
    ASSERT_TRUE(source.send({0x90, std::uint8_t(note), 100}));
    if (note != kScale[7]) {
      std::this_thread::sleep_for(200ms);
      ASSERT_TRUE(source.send({0x80, std::uint8_t(note), 0}));
    }
  }
  std::vector<bench::CapturedMessage> ons;
  ASSERT_TRUE(waitFor(
      [&] {
        ons = bench::noteOns(bench::readCapture(run.capturePath()), from);
        return ons.size() >= 8;
      },
      5s))
      << ons.size() << " note-ons";
  // The window while the last note is held. Its release countdown (about a
  // second) un-lights the key: a shot that ends after the countdown's note-off
  // shows nothing, and the note is struck again for another (a slow machine).
  const QString heldPath = shots.filePath("held.png");
  QImage held;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::size_t strikeAt = bench::readCapture(run.capturePath()).size();
    if (attempt > 0) {
      std::this_thread::sleep_for(1500ms);  // the last countdown is over
      ASSERT_TRUE(source.send({0x90, std::uint8_t(kScale[7]), 100}));
      ASSERT_TRUE(waitFor([&] { return !bench::noteOns(bench::readCapture(run.capturePath()), strikeAt).empty(); }, 5s));
    }
    // The key is drawn after its note goes out: on a loaded machine a shot
    // may come before the paint, so shots are taken until one shows the key
    // lit or the countdown has ended the note.
    bool releasedMeanwhile = false;
    for (int shot = 0; shot < 10 && !releasedMeanwhile; ++shot) {
      held = windowShot(run.window().id, heldPath);
      ASSERT_FALSE(held.isNull());
      const std::int64_t shotDone = bench::nowMicroseconds();
      const auto after = bench::readCapture(run.capturePath());
      releasedMeanwhile = std::any_of(after.begin() + long(strikeAt), after.end(), [&](const auto& m) {
        return (m.status & 0xF0) == 0x80 && m.data1 == kScale[7] && m.microseconds < shotDone;
      });
      if (keyColour(held, lastKey) == window::kWhiteKeyPressed) break;
    }
    if (!releasedMeanwhile) break;
    std::printf("the shot ended after the held note's release countdown; striking it again\n");
  }
  if (const QString keep = qEnvironmentVariable("TASTIVA_SCREENSHOT"); !keep.isEmpty()) {
    QFile::remove(keep);
    QFile::copy(heldPath, keep);
  }

  ASSERT_EQ(ons.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(ons[i].status, 0x90) << "note-on " << i << " on channel 0";
    EXPECT_EQ(ons[i].data1, kScale[i]) << "note-on " << i;
  }
  // The screenshot was taken while the last note is held, before its release
  // countdown (about a second) ran out.
  EXPECT_EQ(keyColour(held, lastKey), window::kWhiteKeyPressed) << keyColour(held, lastKey).name().toStdString();
  EXPECT_NE(keyColour(before, lastKey), window::kWhiteKeyPressed) << "the key was lit before the scale";
  EXPECT_TRUE(run.process().running());
}

}  // namespace
