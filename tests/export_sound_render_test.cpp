// SPDX-License-Identifier: GPL-3.0-or-later
// A performance rendered offline through FluidSynth into a sound file: the
// length, exact silence before the first note, sound where it plays, the
// level (normalised to -1 dBFS, or the live one with a gain), WAV, FLAC and
// Ogg Vorbis read back, and the soundfont the program's own synthesizer
// would use.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "export/SoundRender.h"
#include "midi/FluidSynthGlue.h"
#include "support/ScopedEnvironment.h"
#include "support/SoundFileReading.h"

namespace {

using namespace songexport;

midi::Message midiMessage(int status, int data1, int data2) { return midi::Message(status, data1, data2); }

// A piano C4 from 500 ms to 1000 ms.
Performance oneNote() {
  Performance performance;
  performance.messages = {{0, midiMessage(0xB0, 0, 0)},
                          {0, midiMessage(0xC0, 0, 0)},
                          {500, midiMessage(0x90, 60, 127)},
                          {1000, midiMessage(0x80, 60, 0)}};
  performance.endMilliseconds = 1000;
  return performance;
}

RenderOptions shortTail() {
  RenderOptions options;
  options.tailMilliseconds = 500;
  options.soundfonts = midi::programSoundfonts();
  return options;
}

struct Rendered {
  RenderOutcome outcome;
  std::optional<WavAudio> audio;
  int format = 0;
  QString path;
};

Rendered render(const RenderOptions& options, const QString& name, const Performance& performance = oneNote()) {
  static QTemporaryDir folder;
  const QString path = folder.path() + "/" + name;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  Rendered rendered;
  rendered.path = path;
  rendered.outcome = renderPerformance(performance, options, file);
  file.close();
  rendered.audio = readSoundFile(path, &rendered.format);
  return rendered;
}

TEST(SoundRender, LastsTheSongAndItsTailSilentBeforeTheNoteAndSoundingWithIt) {
  const Rendered rendered = render(shortTail(), "one.wav");
  ASSERT_EQ(rendered.outcome.error.toStdString(), "");
  ASSERT_TRUE(rendered.audio);
  const WavAudio& audio = *rendered.audio;
  EXPECT_EQ(rendered.format, SF_FORMAT_WAV);
  EXPECT_EQ(audio.sampleRate, 44100);
  EXPECT_EQ(audio.channels, 2);
  EXPECT_EQ(audio.samples.size(), std::size_t(1500 * 441 / 10 * 2));
  EXPECT_EQ(renderedFrames(oneNote(), shortTail()), 1500 * 441 / 10);
  // Not one sample before the note; FluidSynth starts it on its next 64-frame block.
  const std::optional<double> first = audio.firstAbove(0.0f);
  ASSERT_TRUE(first);
  EXPECT_GE(*first, 0.5);
  EXPECT_LT(*first, 0.5 + 0.005);
  EXPECT_GT(audio.rms(0.5, 1.0), 0.02);
  EXPECT_LT(audio.rms(1.3, 1.5), audio.rms(0.5, 1.0) / 4);
  // The plain 16-bit PCM WAV that the tests' own reader (as simple as any player's) takes.
  EXPECT_TRUE(readWav(rendered.path));
}

// Each format peaks at -1 dBFS, within what 16 bits or Vorbis's encoding
// move it, and the outcome says what was written.
TEST(SoundRender, EveryFormatIsNormalisedToAPeakOfMinusOneDbfs) {
  const struct {
    SoundFormat format;
    const char* name;
    int libsndfileFormat;
  } cases[] = {{SoundFormat::Wav, "one.wav", SF_FORMAT_WAV},
               {SoundFormat::Flac, "one.flac", SF_FORMAT_FLAC},
               {SoundFormat::OggVorbis, "one.ogg", SF_FORMAT_OGG}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RenderOptions options = shortTail();
    options.format = c.format;
    const Rendered rendered = render(options, c.name);
    ASSERT_EQ(rendered.outcome.error.toStdString(), "");
    ASSERT_TRUE(rendered.audio);
    EXPECT_EQ(rendered.format, c.libsndfileFormat);
    EXPECT_NEAR(rendered.audio->seconds(), 1.5, 0.01);
    EXPECT_GT(peakDbfs(*rendered.audio), -1.5);
    EXPECT_LT(peakDbfs(*rendered.audio), -0.5);
    EXPECT_NEAR(rendered.outcome.levels.peakDbfs, -1.0, 0.01);
    ASSERT_TRUE(rendered.outcome.levels.loudnessLufs);
    EXPECT_LT(*rendered.outcome.levels.loudnessLufs, rendered.outcome.levels.peakDbfs);
    EXPECT_FALSE(rendered.outcome.levels.clipped);
  }
}

TEST(SoundRender, WithoutNormalisingTheLiveLevelMovesByTheGain) {
  RenderOptions live = shortTail();
  live.normalize = false;
  const Rendered atLive = render(live, "live.wav");
  ASSERT_TRUE(atLive.audio);
  // The synthesizer's live level is far below full scale: why normalising is the default.
  EXPECT_LT(peakDbfs(*atLive.audio), -6.0);
  EXPECT_NEAR(atLive.outcome.levels.peakDbfs, peakDbfs(*atLive.audio), 0.01);

  live.gainDecibels = -6.0;
  const Rendered quieter = render(live, "quieter.wav");
  ASSERT_TRUE(quieter.audio);
  EXPECT_NEAR(peakDbfs(*quieter.audio), peakDbfs(*atLive.audio) - 6.0, 0.05);
  EXPECT_NEAR(*quieter.outcome.levels.loudnessLufs, *atLive.outcome.levels.loudnessLufs - 6.0, 0.05);
}

TEST(SoundRender, AGainPastFullScaleClipsAndSaysSo) {
  RenderOptions options = shortTail();
  options.gainDecibels = 6.0;  // on the normalised -1 dBFS
  const Rendered rendered = render(options, "loud.flac");
  ASSERT_TRUE(rendered.audio);
  EXPECT_TRUE(rendered.outcome.levels.clipped);
  EXPECT_NEAR(peakDbfs(*rendered.audio), 0.0, 0.01);
  for (float sample : rendered.audio->samples) ASSERT_LE(std::abs(sample), 1.0f) << "clipped, not wrapped";
  EXPECT_GT(rendered.audio->rms(0.5, 1.0), 0.1);
}

// The engine's output without a note is a faint offset far below a 16-bit
// step: normalised, it would become noise at -1 dBFS.
TEST(SoundRender, ASongWithoutNotesStaysSilentAndIsToldSilent) {
  Performance quiet = oneNote();
  quiet.messages.resize(2);  // the program changes alone
  for (SoundFormat format : {SoundFormat::Wav, SoundFormat::Flac}) {
    RenderOptions options = shortTail();
    options.format = format;
    const Rendered rendered = render(options, format == SoundFormat::Wav ? "quiet.wav" : "quiet.flac", quiet);
    ASSERT_TRUE(rendered.audio);
    EXPECT_FALSE(rendered.audio->firstAbove(0.0f)) << "not one sample differs from zero";
    EXPECT_TRUE(std::isinf(rendered.outcome.levels.peakDbfs));
    EXPECT_FALSE(rendered.outcome.levels.loudnessLufs);
  }
}

TEST(SoundRender, WithoutASoundfontNothingIsWritten) {
  QTemporaryDir folder;
  QFile notASoundfont(folder.path() + "/text.sf2");
  ASSERT_TRUE(notASoundfont.open(QIODevice::WriteOnly));
  notASoundfont.write("not a soundfont");
  notASoundfont.close();

  for (bool normalize : {true, false}) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    RenderOptions options;
    options.normalize = normalize;
    options.soundfonts = {(folder.path() + "/missing.sf2").toStdString(),
                          notASoundfont.fileName().toStdString(), folder.path().toStdString()};
    const QString error = renderPerformance(oneNote(), options, out).error;
    EXPECT_TRUE(error.contains("soundfont")) << error.toStdString();
    EXPECT_TRUE(out.data().isEmpty());
  }
}

TEST(SoundRender, FormatsAreNamedByTheFilesExtension) {
  EXPECT_EQ(soundFormatOfPath("a/song.wav"), SoundFormat::Wav);
  EXPECT_EQ(soundFormatOfPath("song.FLAC"), SoundFormat::Flac);
  EXPECT_EQ(soundFormatOfPath("song.ogg"), SoundFormat::OggVorbis);
  EXPECT_EQ(soundFormatOfPath("song.oga"), SoundFormat::OggVorbis);
  EXPECT_EQ(soundFormatOfPath("song.mp3"), std::nullopt);
  EXPECT_EQ(soundFormatOfPath("wav"), std::nullopt);
}

TEST(SoundRender, TheSoundfontSettingComesFirstThenTheSystemsOwn) {
  TemporaryConfig config;
  config.set("synth/soundfont", "/opt/mine.sf2");
  const std::vector<std::string> soundfonts = midi::programSoundfonts();
  ASSERT_GE(soundfonts.size(), 2u);
  EXPECT_EQ(soundfonts.front(), "/opt/mine.sf2");
  EXPECT_EQ(soundfonts[1], "/usr/share/sounds/sf2/default-GM.sf2");
}

}  // namespace
