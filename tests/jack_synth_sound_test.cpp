// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer really sounds: a private JACK server with the
// dummy driver carries its audio, jack_rec records it, and the recording is
// measured. Real time passes here: audio cannot run on the manual clock.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <thread>

#include "midi/FluidSynthGlue.h"
#include "midi/MidiOutput.h"
#include "midi/SystemMidi.h"
#include "support/HeldSoundfontLoader.h"
#include "support/JackTestServer.h"
#include "support/ScopedEnvironment.h"
#include "support/WavFile.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int16_t kChurchOrgan = 19;  // sustains at full level until its note-off

class BuiltInSynthThroughJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    server = std::make_unique<JackTestServer>();
    ASSERT_TRUE(server->running()) << "jackd did not come up:\n" << server->log().toStdString();
    system = std::make_unique<midi::SystemMidi>();
    output = std::make_unique<midi::MidiOutput>(*system);
  }

  void TearDown() override {
    if (output) output->close();
    recorder.reset();
    system.reset();  // its JACK clients leave before the server goes
    server.reset();
  }

  // What the program does at start: each keyboard finds and opens the output
  // and sends its program change. Returns the milliseconds each one took.
  std::vector<double> startLikeTheProgram(std::int16_t program) {
    std::vector<double> milliseconds;
    for (int keyboard = 0; keyboard < 2; ++keyboard) {
      const auto begin = std::chrono::steady_clock::now();
      const std::optional<std::string> found = output->findOutput();
      EXPECT_EQ(found, midi::kDefaultOutput);
      EXPECT_TRUE(output->open(found.value_or("not found")));
      output->selectProgram(0, 0, program);
      milliseconds.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    return milliseconds;
  }

  // The synth's audio outputs: the ports it connected to the system's playback.
  std::vector<QString> synthOutputs() {
    std::vector<QString> outputs;
    for (const auto& [port, connected] : server->connections())
      if (!port.startsWith("system:") && !connected.empty() &&
          connected.front().startsWith("system:playback_"))
        outputs.push_back(port);
    return outputs;
  }

  // Starts jack_rec on the synth's outputs and returns once it is listening.
  void startRecording(double seconds) {
    const std::vector<QString> outputs = synthOutputs();
    ASSERT_EQ(outputs.size(), 2u) << "the synth's outputs are not connected to system:playback";
    QStringList arguments{"-f", wavPath(), "-b", "16", "-d", QString::number(seconds)};
    for (const QString& port : outputs) arguments << port;
    recorder = std::make_unique<TestChildProcess>("jack_rec", arguments);
    ASSERT_TRUE(recorder->started());
    ASSERT_TRUE(waitFor(
        [&] {
          const auto connections = server->connections();
          const auto input = connections.find("jackrec:input2");
          return input != connections.end() && !input->second.empty();
        },
        15s))
        << "jack_rec did not connect";
  }

  WavAudio finishRecording() {
    EXPECT_TRUE(recorder->waitForExit(30s)) << "jack_rec did not finish";
    auto audio = readWav(wavPath());
    EXPECT_TRUE(audio.has_value()) << "no 16-bit WAV from jack_rec";
    return audio.value_or(WavAudio{});
  }

  QString wavPath() const { return files.path() + "/synth.wav"; }

  QTemporaryDir files;
  TemporaryConfig config;
  ScopedVariable noCapture{"TASTIVA_MIDI_CAPTURE", std::nullopt};
  // Where a desktop sound server runs, the synth would pick it over JACK.
  ScopedVariable noPulse{"PULSE_SERVER", "unix:/nonexistent/pulse"};
  std::unique_ptr<JackTestServer> server;
  std::unique_ptr<midi::SystemMidi> system;
  std::unique_ptr<midi::MidiOutput> output;
  std::unique_ptr<TestChildProcess> recorder;
};

TEST_F(BuiltInSynthThroughJack, AKeySoundsAtOnceAndFallsSilentAfterItsNoteOff) {
  // A chosen port that does not exist: the default output falls back to the synth.
  config.set("midi/output", "No Such Synth:in 28:0");
  const std::vector<double> startMs = startLikeTheProgram(kChurchOrgan);
  ASSERT_FALSE(HasFailure());

  midi::BuiltInSynth& synth = system->builtInSynth();
  EXPECT_EQ(synth.starts(), 1) << "the second open must reuse the running engine";
  EXPECT_EQ(synth.audioDriver(), "jack");
  EXPECT_EQ(synth.soundfont(), midi::systemSoundfonts().front());
  EXPECT_GT(synth.bufferMilliseconds(), 0);
  EXPECT_LE(synth.bufferMilliseconds(), 10.0);
  std::printf("synth: %s, buffer %.2f ms, %s loaded in %.1f ms; keyboards opened in %.1f ms, then %.2f ms\n",
              synth.audioDriver().c_str(), synth.bufferMilliseconds(), synth.soundfont().c_str(),
              synth.soundfontLoadMilliseconds(), startMs[0], startMs[1]);

  ASSERT_NO_FATAL_FAILURE(startRecording(6));
  output->noteOn(0, 60, 127);
  std::this_thread::sleep_for(1s);
  output->noteOff(0, 60);
  const WavAudio audio = finishRecording();
  ASSERT_GE(audio.seconds(), 5.0);

  const auto onset = audio.firstAbove(0.001f);
  ASSERT_TRUE(onset.has_value()) << "the recording is silent";
  const double held = audio.rms(*onset, *onset + 0.5);
  const double end = audio.rms(audio.seconds() - 1.0, audio.seconds());
  std::printf("onset %.3f s into the recording, RMS while held %.5f, RMS in the last second %.7f\n",
              *onset, held, end);
  EXPECT_LT(*onset, 3.0) << "the note came long after the note-on";
  EXPECT_GT(held, 0.01);
  EXPECT_LT(end, held / 100) << "still sounding seconds after the note-off";
}

TEST_F(BuiltInSynthThroughJack, ClosingTheOutputSilencesHeldNotes) {
  startLikeTheProgram(kChurchOrgan);
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(startRecording(4));
  output->noteOn(0, 60, 127);
  output->noteOn(0, 64, 127);
  std::this_thread::sleep_for(500ms);
  output->close();  // no note-off at all
  const WavAudio audio = finishRecording();
  ASSERT_GE(audio.seconds(), 3.0);

  const auto onset = audio.firstAbove(0.001f);
  ASSERT_TRUE(onset.has_value()) << "the recording is silent";
  const double held = audio.rms(*onset, *onset + 0.3);
  EXPECT_GT(held, 0.01);
  EXPECT_LT(audio.rms(audio.seconds() - 1.0, audio.seconds()), held / 100);
}

// Once its effects have rung out the engine stops computing silence; the
// next key must still sound at once.
TEST_F(BuiltInSynthThroughJack, AKeySoundsAtOnceAfterTheEngineHasFallenQuiet) {
  startLikeTheProgram(kChurchOrgan);
  ASSERT_FALSE(HasFailure());
  std::this_thread::sleep_for(3500ms);  // past the effects' tail of 3 s
  ASSERT_NO_FATAL_FAILURE(startRecording(3));
  output->noteOn(0, 60, 127);
  std::this_thread::sleep_for(500ms);
  output->noteOff(0, 60);
  const WavAudio audio = finishRecording();
  const auto onset = audio.firstAbove(0.001f);
  ASSERT_TRUE(onset.has_value()) << "the recording is silent";
  EXPECT_LT(*onset, 2.0) << "the note came long after the note-on";
  EXPECT_GT(audio.rms(*onset, *onset + 0.3), 0.01);
}

// The engine gives a channel its preset only when told its program; one that
// is played without being told still sounds, with the General MIDI default
// (piano; the drum kit on the tenth channel).
TEST_F(BuiltInSynthThroughJack, AChannelNeverToldItsProgramStillSounds) {
  startLikeTheProgram(kChurchOrgan);  // channel 0 only
  ASSERT_FALSE(HasFailure());
  for (const std::int16_t channel : {std::int16_t(5), std::int16_t(9)}) {
    SCOPED_TRACE(channel);
    ASSERT_NO_FATAL_FAILURE(startRecording(2));
    output->noteOn(channel, 38, 127);  // a snare on the drum channel
    std::this_thread::sleep_for(300ms);
    output->noteOff(channel, 38);
    const WavAudio audio = finishRecording();
    const auto onset = audio.firstAbove(0.001f);
    ASSERT_TRUE(onset.has_value()) << "the channel stayed silent";
    EXPECT_LT(*onset, 1.5);
    EXPECT_GT(audio.rms(*onset, *onset + 0.2), 0.005);
  }
}

// Soundfonts named in the settings that cannot load give way to the system's.
TEST_F(BuiltInSynthThroughJack, AChosenSoundfontIsUsedOrFallsBack) {
  const QString text = files.path() + "/notes.sf2";
  const QString broken = files.path() + "/broken.sf2";
  {
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a soundfont\n");
  }
  {
    QFile file(broken);  // the header of a soundfont, then nothing that parses
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("RIFF\x40\x00\x00\x00sfbkLIST", 16) + QByteArray(64, '\x7f'));
  }
  const std::string system = midi::systemSoundfonts().front();
  const std::string small = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  const struct {
    QString setting;
    std::string loaded;
  } cases[] = {
      {QString::fromStdString(small), small},
      {"/nonexistent/gm.sf2", system},
      {text, system},
      {broken, system},
      {files.path(), system},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting.toStdString());
    config.set("synth/soundfont", c.setting);
    midi::SystemMidi fresh;
    EXPECT_EQ(fresh.check(midi::kDefaultOutput), midi::MidiResult::Ok);
    EXPECT_EQ(fresh.builtInSynth().soundfont(), c.loaded);
  }
}

// At start-up the soundfont loads on a thread of its own while the window
// shows. A key held from before the engine was ready sounds once it is (in
// the program the start-up chose: the organ sustains), and ends at its
// note-off; a key struck and let go meanwhile never sounds.
TEST_F(BuiltInSynthThroughJack, KeysStruckWhileTheSoundfontLoadsSoundOnceItIsReadyAndNoneHangs) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held until after the load" : "let go during the load");
    output.reset();
    system = std::make_unique<midi::SystemMidi>();
    output = std::make_unique<midi::MidiOutput>(*system);
    HeldSoundfontLoader loader;
    system->builtInSynth().setSoundfontLoader(loader.loader());
    system->setSynthLoadsInBackground(true);
    const std::vector<double> openMs = startLikeTheProgram(kChurchOrgan);
    EXPECT_LT(openMs[0], 200) << "opening the output waited for the soundfont";
    ASSERT_TRUE(loader.waitForCall(10s));
    output->noteOn(0, 64, 127);
    output->noteOff(0, 64);
    if (held) output->noteOn(0, 60, 127);
    EXPECT_TRUE(system->builtInSynth().loading());
    loader.release();
    ASSERT_TRUE(waitFor([&] { return system->builtInSynth().running() && synthOutputs().size() == 2; }, 15s))
        << "the synthesizer did not come up";

    ASSERT_NO_FATAL_FAILURE(startRecording(4.5));
    std::this_thread::sleep_for(1500ms);
    output->noteOff(0, 60);
    const WavAudio audio = finishRecording();
    ASSERT_GE(audio.seconds(), 4.0);
    const auto onset = audio.firstAbove(0.001f);
    if (!held) {
      EXPECT_FALSE(onset.has_value()) << "a key let go before the engine was ready sounded";
      continue;
    }
    ASSERT_TRUE(onset.has_value()) << "the held key never sounded";
    EXPECT_LT(*onset, 0.5) << "the held key was not sounding when the recording began";
    const double early = audio.rms(*onset, *onset + 0.3);
    const double late = audio.rms(*onset + 1.0, *onset + 1.3);
    EXPECT_GT(early, 0.01);
    EXPECT_GT(late, early / 2) << "it decays: not the organ the start-up chose";
    EXPECT_LT(audio.rms(audio.seconds() - 1.0, audio.seconds()), early / 100) << "still sounding after its note-off";
  }
}

}  // namespace
