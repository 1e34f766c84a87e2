// SPDX-License-Identifier: GPL-3.0-or-later
// The real program played from a MIDI keyboard as a musician plays one: a
// scripted JACK source (support/scripted_midi_source.py, python3-jack-client)
// on Tastiva:midi_in, what the program sends read from its capture file.
// Velocities reach the output scaled by the volume knob; a note held 3 s
// sounds 3 s; a note held while the octave knob moves ends on its note-off;
// a source killed with its pedal down has the pedal lifted; with a split the
// pedal-up goes where its pedal-down went; All Notes Off from the source
// silences what it held. The knobs move as a song moves them (the play
// button with a song of setting records in the working file).
// Runs under an X server (ctest runs it on an X server of its own); skipped elsewhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <thread>

#include "support/AddressSanitizer.h"
#include "support/CaptureFile.h"
#include "support/JackMidiSource.h"
#include "support/JackTestServer.h"
#include "support/SongBytes.h"
#include "support/TastivaRun.h"
#include "support/WakeUpLateness.h"

namespace {

using namespace std::chrono_literals;
using bench::CapturedMessage;

// The program's note-off after the source's, with a period of 256 frames
// (5.3 ms) between them at most, on an idle machine.
constexpr std::int64_t kNoteOffLimitUs = 10'000;

std::string bytesOf(const CapturedMessage& m) {
  return QString::asprintf("%02X %02X %02X", m.status, m.data1, m.data2).toStdString();
}

// The capture from `from` on, as "90 3C 40" texts with their times.
std::vector<std::pair<std::int64_t, std::string>> capturedSince(const std::string& path, std::size_t from = 0) {
  std::vector<std::pair<std::int64_t, std::string>> out;
  const auto all = bench::readCapture(path);
  for (std::size_t i = from; i < all.size(); ++i) out.emplace_back(all[i].microseconds, bytesOf(all[i]));
  return out;
}

// The moment of the first `bytes` at or after `after`; -1 when none.
std::int64_t firstAt(const std::vector<std::pair<std::int64_t, std::string>>& lines, const std::string& bytes,
                     std::int64_t after = 0) {
  for (const auto& [at, text] : lines)
    if (text == bytes && at >= after) return at;
  return -1;
}

// A scripted source: its own process, playing `script` (see the script's help).
class ScriptedSource {
 public:
  ScriptedSource(const QString& name, const QStringList& script) {
    scriptFile_ = folder_.filePath("script.txt");
    QFile file(scriptFile_);
    if (file.open(QIODevice::WriteOnly)) file.write((script.join('\n') + '\n').toUtf8());
    file.close();
    process_ = std::make_unique<TestChildProcess>(
        "/usr/bin/python3", QStringList{QStringLiteral(TASTIVA_TESTS_DIR "/support/scripted_midi_source.py"), name,
                                        scriptFile_});
  }
  // Connected to Tastiva:midi_in and playing.
  bool connected() {
    return waitFor(
        [&] {
          output_ = process_->output();
          return output_.contains("connected\n") || !process_->running();
        },
        30s) &&
           output_.contains("connected\n");
  }
  // When the source sent the n-th (from 0) `bytes`; -1 until it did.
  std::int64_t sentAt(const std::string& bytes, int n = 0) {
    output_ = process_->output();
    for (const QString& line : output_.split('\n'))
      if (line.startsWith("sent ") && line.section(' ', 2).toStdString() == bytes && n-- == 0)
        return line.section(' ', 1, 1).toLongLong();
    return -1;
  }
  std::int64_t waitUntilSent(const std::string& bytes, int n = 0) {
    std::int64_t at = -1;
    waitFor([&] { return (at = sentAt(bytes, n)) >= 0; }, 20s);
    return at;
  }
  QString errors() { return process_->errors(); }
  void kill() { process_->kill(); }

 private:
  QTemporaryDir folder_;
  QString scriptFile_;
  std::unique_ptr<TestChildProcess> process_;
  QString output_;
};

class ProgramPlayedFromAMidiKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (tests/lib/with-x-server)";
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    if (runToEnd("/usr/bin/python3", {"-c", "import jack; print('yes')"}).trimmed() != "yes")
      GTEST_SKIP() << "python3-jack-client is not installed";
    server_ = std::make_unique<JackTestServer>(256, JackTestServer::Cycles::WaitForEveryClient);
    ASSERT_TRUE(server_->running()) << server_->log().toStdString();
    run_ = std::make_unique<bench::TastivaRun>(x_.emplace(), TASTIVA_PROGRAM, /*capture=*/true);
  }

  void settings(const QByteArray& text) {
    const QString folder = QString::fromStdString(run_->configFolder()) + "/Tastiva";
    QDir().mkpath(folder);
    ASSERT_TRUE(testsupport::writeFile(folder + "/Tastiva.conf", text));
  }
  // Starts the program and waits until its input carries notes: a new
  // connection does only once the program's client runs in the server's
  // cycles, which an idle program joins some time after the first connection
  // shows (reconnecting its ports for a moment). A warm-up source, connected
  // for the whole test, strikes until it is heard; what the test looks at
  // comes after that. Its note, 48, is on the lower keyboard with the
  // tests' split too.
  void start() {
    ASSERT_NO_THROW(run_->start(60s));
    warmUp_ = std::make_unique<JackMidiSource>("warm-up");
    ASSERT_TRUE(warmUp_->opened());
    ASSERT_TRUE(waitFor([&] { return warmUp_->connectTo("Tastiva:midi_in"); }, 30s)) << "no Tastiva:midi_in";
    const auto limit = std::chrono::steady_clock::now() + 20s;
    while (true) {
      ASSERT_TRUE(warmUp_->send({0x90, 0x30, 0x01}) && warmUp_->send({0x80, 0x30, 0x00}));
      if (waitFor([&] { return firstAt(captured(), "90 30 01") >= 0; }, 250ms)) break;
      ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the program's input never carried a note";
    }
    ASSERT_TRUE(waitFor([&] { return firstAt(captured(), "80 30 00") >= 0; }, 5s));
    // A strike of the warm-up's still on its way may come after this: no
    // test looks for its note before its own messages.
    from_ = bench::readCapture(run_->capturePath()).size();
  }
  // What the program sent since the warm-up.
  std::vector<std::pair<std::int64_t, std::string>> captured() { return capturedSince(run_->capturePath(), from_); }

  // The play button plays a working song of the lower keyboard: its
  // settings move the knobs, then its one note, key 0, sounds `note` (the
  // base note it set): the knobs have moved once that is in the capture.
  void moveKnobsBySong(const std::vector<testsupport::RecordText>& settings, int note) {
    auto records = testsupport::startUpSettingsBlock();
    records.push_back({"@TonD", "1"});
    records.insert(records.end(), settings.begin(), settings.end());
    records.insert(records.end(), {{"0", "1"}, {"@END", "0"}});
    ASSERT_TRUE(testsupport::writeFile(QString::fromStdString(run_->workingFile()),
                                       testsupport::songFile(testsupport::freePlayHeader(), records)));
    const std::size_t from = bench::readCapture(run_->capturePath()).size();
    run_->clickButton(instrument::Button::Play);
    const std::string struck = QString::asprintf("90 %02X", note).toStdString();
    ASSERT_TRUE(waitFor(
        [&] {
          for (const auto& [at, text] : capturedSince(run_->capturePath(), from))
            if (text.rfind(struck, 0) == 0) return true;
          return false;
        },
        20s))
        << "the song did not play";
  }

  std::string dump() {
    std::string out;
    for (const auto& [at, text] : capturedSince(run_->capturePath())) out += std::to_string(at) + " " + text + "\n";
    return out;
  }

  std::unique_ptr<JackTestServer> server_;
  std::optional<bench::XSession> x_;  // made once a display is known to be there
  std::unique_ptr<bench::TastivaRun> run_;
  std::unique_ptr<JackMidiSource> warmUp_;
  std::size_t from_ = 0;
};

TEST_F(ProgramPlayedFromAMidiKeyboard, VelocitiesAreScaledByTheVolumeKnob) {
  start();
  const QStringList notes{"0 90 3C 14", "100 80 3C 00", "100 90 3C 40", "100 80 3C 00", "100 90 3C 7F",
                          "100 80 3C 00"};
  {
    ScriptedSource source("velocities-at-127", notes);
    ASSERT_TRUE(source.connected()) << source.errors().toStdString();
    ASSERT_GE(source.waitUntilSent("80 3C 00", 2), 0) << source.errors().toStdString();
  }
  moveKnobsBySong({{"@YinL", "64"}}, 36);
  const std::size_t from = bench::readCapture(run_->capturePath()).size();
  ScriptedSource source("velocities-at-64", notes);
  ASSERT_TRUE(source.connected()) << source.errors().toStdString();
  ASSERT_GE(source.waitUntilSent("80 3C 00", 2), 0);
  ASSERT_TRUE(waitFor([&] { return firstAt(capturedSince(run_->capturePath(), from), "80 3C 00") >= 0; }, 5s));

  std::vector<std::string> ons;
  for (const auto& [at, text] : captured())
    if (text.rfind("90 3C", 0) == 0) ons.push_back(text);
  EXPECT_EQ(ons, (std::vector<std::string>{"90 3C 14", "90 3C 40", "90 3C 7F", "90 3C 0A", "90 3C 20", "90 3C 40"}))
      << dump();
}

TEST_F(ProgramPlayedFromAMidiKeyboard, ANoteHeldThreeSecondsSoundsThreeSeconds) {
  start();
  const testsupport::WakeUpLateness lateness;  // beside the note, till its end is judged
  ScriptedSource source("held-note", {"0 90 3C 64", "3000 80 3C 00", "hold"});
  ASSERT_TRUE(source.connected()) << source.errors().toStdString();
  const std::int64_t sentOn = source.waitUntilSent("90 3C 64");
  const std::int64_t sentOff = source.waitUntilSent("80 3C 00");
  ASSERT_GE(sentOff, 0);
  ASSERT_TRUE(waitFor([&] { return firstAt(captured(), "80 3C 00") >= 0; }, 5s)) << dump();
  const auto lines = captured();
  const std::int64_t on = firstAt(lines, "90 3C 64");
  const std::int64_t off = firstAt(lines, "80 3C 00");
  ASSERT_GE(on, 0);
  const std::int64_t bound = lateness.boundMicroseconds(kNoteOffLimitUs);
  std::printf("note-on %.2f ms after the source's, note-off %.2f ms after the source's (bound %.2f ms: the machine "
              "woke a thread up to %.2f ms late); sounded %.3f s\n",
              (on - sentOn) / 1000.0, (off - sentOff) / 1000.0, bound / 1000.0,
              lateness.worstMicroseconds() / 1000.0, (off - on) / 1e6);
  EXPECT_GE(off, sentOff) << "ended before the source let go of it";
  if (!testsupport::kUnderAddressSanitizer) {
    EXPECT_LE(off - sentOff, bound) << "note-off after the source's";
  }
}

TEST_F(ProgramPlayedFromAMidiKeyboard, ANoteHeldWhileTheOctaveKnobMovesEndsOnItsNoteOff) {
  start();
  ScriptedSource source("held-through-octave", {"0 90 3C 64", "6000 80 3C 00", "hold"});
  ASSERT_TRUE(source.connected()) << source.errors().toStdString();
  ASSERT_GE(source.waitUntilSent("90 3C 64"), 0);
  ASSERT_TRUE(waitFor([&] { return firstAt(captured(), "90 3C 64") >= 0; }, 5s));
  moveKnobsBySong({{"@YinG", "48"}}, 48);  // base note 36 → 48: note 60 is key 12 now
  ASSERT_EQ(source.sentAt("80 3C 00"), -1) << "the song took too long: the note-off went before the knob moved";
  const std::int64_t sentOff = source.waitUntilSent("80 3C 00");
  ASSERT_GE(sentOff, 0);
  EXPECT_TRUE(waitFor([&] { return firstAt(captured(), "80 3C 00", sentOff) >= 0; }, 5s))
      << "the note-off ended nothing\n" << dump();
  EXPECT_EQ(firstAt(captured(), "80 3C 00"),
            firstAt(captured(), "80 3C 00", sentOff))
      << "the note ended before its note-off\n" << dump();
}

TEST_F(ProgramPlayedFromAMidiKeyboard, ASourceKilledWithItsPedalDownHasThePedalLifted) {
  start();
  ScriptedSource source("killed-with-pedal-down", {"0 90 3C 64", "100 B0 40 7F", "hold"});
  ASSERT_TRUE(source.connected()) << source.errors().toStdString();
  ASSERT_GE(source.waitUntilSent("B0 40 7F"), 0);
  ASSERT_TRUE(waitFor([&] { return firstAt(captured(), "B0 40 7F") >= 0; }, 5s)) << dump();
  const std::int64_t killedAt = bench::nowMicroseconds();
  source.kill();
  ASSERT_TRUE(waitFor([&] { return firstAt(captured(), "B0 40 00") >= 0; }, 5s))
      << "the pedal stays down\n" << dump();
  const auto lines = captured();
  const std::int64_t lifted = firstAt(lines, "B0 40 00");
  std::printf("pedal lifted %.1f ms after the source was killed\n", (lifted - killedAt) / 1000.0);
  EXPECT_LE(lifted - killedAt, 1'000'000);
  EXPECT_GE(firstAt(lines, "80 3C 00"), 0) << "its note still sounds\n" << dump();
}

TEST_F(ProgramPlayedFromAMidiKeyboard, WithASplitThePedalUpGoesWhereItsPedalDownWent) {
  settings("[midi]\nsplit=60\nsplit-controllers=lower\n");
  start();
  ScriptedSource source("split-pedal",
                        {"0 90 30 64", "100 B0 40 7F", "100 90 48 64", "100 B0 40 00", "100 80 30 00",
                         "0 80 48 00", "hold"});
  ASSERT_TRUE(source.connected()) << source.errors().toStdString();
  ASSERT_GE(source.waitUntilSent("80 48 00"), 0);
  ASSERT_TRUE(waitFor([&] { return firstAt(captured(), "81 48 00") >= 0; }, 5s)) << dump();
  std::vector<std::string> pedals;
  for (const auto& [at, text] : captured())
    if (text[0] == 'B' && text.substr(3, 2) == "40") pedals.push_back(text);
  EXPECT_EQ(pedals, (std::vector<std::string>{"B0 40 7F", "B0 40 00"})) << dump();
  EXPECT_GE(firstAt(captured(), "91 48 64"), 0) << "the note above the split on the upper";
}

TEST_F(ProgramPlayedFromAMidiKeyboard, AllNotesOffFromTheSourceSilencesEverythingItHeld) {
  start();
  ScriptedSource source("panic-button", {"0 90 30 64", "0 90 3C 64", "0 90 48 64", "300 B0 7B 00", "hold"});
  ASSERT_TRUE(source.connected()) << source.errors().toStdString();
  const std::int64_t panicAt = source.waitUntilSent("B0 7B 00");
  ASSERT_GE(panicAt, 0);
  ASSERT_TRUE(waitFor([&] { return firstAt(captured(), "B0 7B 00", panicAt) >= 0; }, 5s))
      << "All Notes Off did not pass on\n" << dump();
  const auto lines = captured();
  for (const char* off : {"80 30 00", "80 3C 00", "80 48 00"})
    EXPECT_GE(firstAt(lines, off, panicAt), 0) << off << " missing\n" << dump();
}

}  // namespace
