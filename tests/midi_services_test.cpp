// SPDX-License-Identifier: GPL-3.0-or-later
// The system's MIDI services without any sound system: the capture file,
// the default-output rule, and what happens when nothing answers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>

#include "midi/MidiOutput.h"
#include "platform/MonotonicClock.h"
#include "midi/EffectTail.h"
#include "midi/Message.h"
#include "midi/SystemMidi.h"
#include "support/ScopedEnvironment.h"

namespace {

QStringList fileLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The lines' message bytes, without their time stamps.
QStringList messageBytes(const QStringList& lines) {
  QStringList bytes;
  for (const QString& line : lines) bytes << line.section(' ', 1);
  return bytes;
}

// No sound server, no JACK server, no ALSA device: wherever the test runs,
// the machine looks like this CI machine.
class MidiServicesTest : public ::testing::Test {
 protected:
  void TearDown() override { output.close(); }
  QString capturePath() const { return files.path() + "/capture.txt"; }

  QTemporaryDir files;
  QTemporaryDir alsaConfig;
  TemporaryConfig config;
  ScopedVariable noCapture{"TASTIVA_MIDI_CAPTURE", std::nullopt};
  ScopedVariable noPulse{"PULSE_SERVER", "unix:/nonexistent/pulse"};
  ScopedVariable noJack{"JACK_DEFAULT_SERVER", QByteArray("tastiva-absent-") + QByteArray::number(getpid())};
  ScopedVariable noAlsa{"ALSA_CONFIG_PATH", (alsaConfig.path() + "/none.conf").toLocal8Bit()};
  midi::SystemMidi system;
  midi::MidiOutput output{system};
};

TEST_F(MidiServicesTest, CaptureWritesOneTimedLinePerMessageAtOnce) {
  ScopedVariable capture("TASTIVA_MIDI_CAPTURE", capturePath().toLocal8Bit());
  const std::optional<std::string> found = output.findOutput();
  ASSERT_EQ(found, midi::kDefaultOutput);
  ASSERT_TRUE(output.open(*found));

  const std::int64_t before = platform::monotonicMicroseconds();
  output.noteOn(0, 60, 127);
  // On disk before anything is closed or flushed by hand.
  EXPECT_EQ(messageBytes(fileLines(capturePath())), QStringList{"90 3C 7F"});
  output.noteOff(1, 60);
  output.selectProgram(1, 0, 12);
  output.send(midi::Message::pitchBend(0, midi::Message::kPitchBendCentre));
  const std::int64_t after = platform::monotonicMicroseconds();

  const QStringList lines = fileLines(capturePath());
  EXPECT_EQ(messageBytes(lines), (QStringList{"90 3C 7F", "81 3C 00", "B1 00 00", "C1 0C 00", "E0 00 40"}));
  const QRegularExpression shape("^(\\d+) [0-9A-F]{2} [0-9A-F]{2} [0-9A-F]{2}$");
  std::int64_t previous = before;
  for (const QString& line : lines) {
    const auto match = shape.match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    const std::int64_t stamp = match.captured(1).toLongLong();
    EXPECT_GE(stamp, previous) << line.toStdString();
    EXPECT_LE(stamp, after) << line.toStdString();
    previous = stamp;
  }
}

TEST_F(MidiServicesTest, CaptureAppendsAndNeverTruncates) {
  ScopedVariable capture("TASTIVA_MIDI_CAPTURE", capturePath().toLocal8Bit());
  {
    QFile file(capturePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1 90 40 7F\n");
  }
  ASSERT_TRUE(output.open(midi::kDefaultOutput));
  output.noteOn(2, 61, 100);
  // Both keyboards open at start: the second open replaces the first, appending.
  ASSERT_TRUE(output.open(midi::kDefaultOutput));
  output.noteOff(2, 61);
  output.close();
  ASSERT_TRUE(output.open(midi::kDefaultOutput));
  output.noteOn(0, 62, 1);

  EXPECT_EQ(messageBytes(fileLines(capturePath())),
            (QStringList{"90 40 7F", "92 3D 64", "82 3D 00", "90 3E 01"}));
}

TEST_F(MidiServicesTest, DefaultOutputRule) {
  struct Case {
    const char* name;
    std::optional<QByteArray> capture;
    const char* outputSetting;
    bool answers;
  };
  const QByteArray capture = capturePath().toLocal8Bit();
  const Case cases[] = {
      {"capture wins over a named port", capture, "Some Synth:in 20:0", true},
      {"capture alone", capture, nullptr, true},
      {"a missing port falls back; no synth can play here", std::nullopt, "Some Synth:in 20:0", false},
      {"nothing configured; no synth can play here", std::nullopt, nullptr, false},
      {"capture wins over the own port", capture, "(own port)", true},
      // RtMidi's ALSA constructor throws without a sequencer; no JACK client is opened here.
      {"the own port with no sequencer and no JACK server falls back", std::nullopt, "(own port)", false},
      {"a capture file that cannot be created falls through", QByteArray("/nonexistent/dir/capture.txt"),
       nullptr, false},
      {"a capture path that is a folder falls through", files.path().toLocal8Bit(), nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(capturePath());
    TemporaryConfig caseConfig;
    if (c.outputSetting) caseConfig.set("midi/output", c.outputSetting);
    ScopedVariable captureVariable("TASTIVA_MIDI_CAPTURE", c.capture);
    midi::SystemMidi fresh;

    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(fresh.check(midi::kDefaultOutput) == midi::MidiResult::Ok, c.answers);
    std::uint32_t handle = 0;
    const midi::MidiResult opened = fresh.open(midi::kDefaultOutput, handle);
    EXPECT_EQ(opened == midi::MidiResult::Ok, c.answers);
    EXPECT_EQ(fresh.builtInSynth().starts(), 0);
    // A missing sound system is found out at once, not after a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
    if (opened != midi::MidiResult::Ok) continue;
    EXPECT_EQ(fresh.send(handle, midi::Message::noteOn(0, 60, 127)), midi::MidiResult::Ok);
    EXPECT_EQ(fresh.close(handle), midi::MidiResult::Ok);
    EXPECT_EQ(messageBytes(fileLines(capturePath())), QStringList{"90 3C 7F"});
  }
}

TEST_F(MidiServicesTest, WithNothingToPlayOnEveryCallFailsQuietly) {
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_FALSE(output.findOutput());
  // No ports: a name is looked for in every system and found in none, at once.
  EXPECT_TRUE(system.portNames().empty());
  EXPECT_EQ(system.check("Some Synth:in 20:0"), midi::MidiResult::NoSuchPort);
  EXPECT_FALSE(output.open("Some Synth:in 20:0"));
  output.noteOn(0, 60, 127);
  EXPECT_EQ(output.handle(), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));

  std::uint32_t handle = 0;
  EXPECT_EQ(system.open("Some Synth:in 20:0", handle), midi::MidiResult::NoSuchPort);
  EXPECT_EQ(system.send(12345, midi::Message::noteOn(0, 60, 127)), midi::MidiResult::InvalidHandle);
  EXPECT_EQ(system.close(12345), midi::MidiResult::InvalidHandle);
}

// Each maker's bytes as a port carries them, and the message read back by name.
TEST(MessageTest, MakersGiveTheBytesOnTheWire) {
  using midi::Message;
  const struct {
    Message message;
    const char* wire;
    Message::Kind kind;
  } cases[] = {
      {Message::noteOn(0, 60, 127), "90 3c 7f", Message::Kind::NoteOn},
      {Message::noteOff(1, 60), "81 3c 00", Message::Kind::NoteOff},
      {Message::controlChange(1, 0, 0), "b1 00 00", Message::Kind::ControlChange},
      {Message::programChange(1, 12), "c1 0c", Message::Kind::ProgramChange},
      {Message::channelPressure(3, 64), "d3 40", Message::Kind::ChannelPressure},
      {Message::polyPressure(2, 60, 5), "a2 3c 05", Message::Kind::PolyPressure},
      {Message::pitchBend(0, Message::kPitchBendCentre), "e0 00 40", Message::Kind::PitchBend},
      {Message::pitchBend(15, 16383), "ef 7f 7f", Message::Kind::PitchBend},
      {Message::pitchBend(4, 1), "e4 01 00", Message::Kind::PitchBend},
      {Message(0xF8, 0, 0), "f8", Message::Kind::System},
      {Message(0xF3, 5, 0), "f3 05", Message::Kind::System},
      {Message(0xF0, 0, 0), "", Message::Kind::System},  // system exclusive: no short message
      {Message(0x40, 0x3C, 0x7F), "", Message::Kind::System},  // a data byte
  };
  for (const auto& c : cases) {
    const auto bytes = c.message.bytes();
    const QByteArray wire(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    EXPECT_EQ(wire.toHex(' ').toStdString(), c.wire);
    EXPECT_EQ(c.message.kind(), c.kind) << c.wire;
    if (c.kind == Message::Kind::PitchBend)
      EXPECT_EQ(Message::pitchBend(c.message.channel(), c.message.pitchBendValue()), c.message) << c.wire;
  }
  EXPECT_TRUE(Message::noteOn(0, 60, 1).startsNote());
  EXPECT_FALSE(Message::noteOn(0, 60, 0).startsNote());
  EXPECT_TRUE(Message::noteOn(0, 60, 0).endsNote());
  EXPECT_TRUE(Message::noteOff(0, 60, 64).endsNote());
  EXPECT_FALSE(Message::controlChange(0, 60, 0).endsNote());
}

}  // namespace

// The synth computes audio while what it computes sounds and while its
// effects ring out after that; then it gives silence without computing it
// until a message wakes it, and a message gives it the whole tail again.
TEST(EffectTail, RendersWhileItSoundsAndUntilTheTailHasRungOut) {
  midi::EffectTail tail(1000);
  struct Step {
    bool woken;    // a message reached the engine before this block
    bool render;   // the block is computed
    bool audible;  // what was computed sounds
  };
  const Step steps[] = {
      {false, true, false}, {false, true, false}, {false, true, false}, {false, true, false},
      {false, false, false},  // the tail has rung out: rest
      {false, false, false},
      {true, true, true},   {false, true, true},   // a struck key sounds
      {false, true, false}, {false, true, false}, {false, true, false},
      {true, true, false},  // a message during the tail: the whole tail again
      {false, true, false}, {false, true, false}, {false, true, false}, {false, false, false},
      {true, true, false},  // a message that starts no voice: one tail, then rest again
      {false, true, false}, {false, true, false}, {false, true, false}, {false, false, false},
  };
  int block = 0;
  for (const Step& s : steps) {
    if (s.woken) tail.wake();
    const bool render = tail.mustRender();
    EXPECT_EQ(render, s.render) << "block " << block;
    if (render) tail.rendered(s.audible, 256);
    ++block;
  }
  tail.restart();
  EXPECT_TRUE(tail.mustRender());
}
