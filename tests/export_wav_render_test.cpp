// A performance rendered offline through FluidSynth into a WAV file: the
// length, exact silence before the first note, sound where it plays, and the
// soundfont the program's own synthesizer would use.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include "export/WavRender.h"
#include "midi/FluidSynthGlue.h"
#include "support/ScopedEnvironment.h"
#include "support/WavFile.h"

namespace {

using namespace songexport;

// Packs status into the low byte, data1 into the next and data2 into the third: packed(0x90, 60,
// 127) gives 0x7F3C90. Nothing is masked, so each argument must fit in one byte or it spills into
// its neighbour.
std::uint32_t packed(int status, int data1, int data2) {
  return std::uint32_t(data2 << 16 | data1 << 8 | status);
}

// A piano C4 from 500 ms to 1000 ms.
Performance oneNote() {
  Performance performance;
  performance.messages = {{0, packed(0xB0, 0, 0)},
                          {0, packed(0xC0, 0, 0)},
                          {500, packed(0x90, 60, 127)},
                          {1000, packed(0x80, 60, 0)}};
  // The end falls on the note-off, so the note's release is heard only in the tail that the render
  // options add.
  performance.endMilliseconds = 1000;
  return performance;
}

TEST(WavRender, LastsTheSongAndItsTailSilentBeforeTheNoteAndSoundingWithIt) {
  QTemporaryDir folder;
  const QString path = folder.path() + "/one.wav";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  RenderOptions options;
  options.tailMilliseconds = 500;
  options.soundfonts = midi::programSoundfonts();
  ASSERT_EQ(renderPerformance(oneNote(), options, file).toStdString(), "");
  // Closed before reading back, so that buffered bytes reach the disk before readWav opens the
  // path.
  file.close();

  const std::optional<WavAudio> audio = readWav(path);
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->sampleRate, 44100);
  EXPECT_EQ(audio->channels, 2);
  // 1000 ms of song and 500 ms of tail at 44.1 frames a millisecond make 66150 frames, or 132300
  // samples over two channels. Multiplying by 441 before dividing by 10 keeps the integer
  // arithmetic exact.
  EXPECT_EQ(audio->samples.size(), std::size_t(1500 * 441 / 10 * 2));
  EXPECT_EQ(renderedFrames(oneNote(), options), 1500 * 441 / 10);
  // Not one sample before the note; FluidSynth starts it on its next 64-frame block.
  const std::optional<double> first = audio->firstAbove(0.0f);
  ASSERT_TRUE(first);
  EXPECT_GE(*first, 0.5);
  EXPECT_LT(*first, 0.5 + 0.005);
  EXPECT_GT(audio->rms(0.5, 1.0), 0.02);
  // This window opens 300 ms after the note-off, when the release must have dropped below a
  // quarter of the sounding level.
  EXPECT_LT(audio->rms(1.3, 1.5), audio->rms(0.5, 1.0) / 4);
}

TEST(WavRender, WithoutASoundfontNothingIsWritten) {
  QTemporaryDir folder;
  QFile notASoundfont(folder.path() + "/text.sf2");
  ASSERT_TRUE(notASoundfont.open(QIODevice::WriteOnly));
  notASoundfont.write("not a soundfont");
  notASoundfont.close();

  QBuffer out;
  out.open(QIODevice::WriteOnly);
  RenderOptions options;
  // Three ways to fail: a path that does not exist, a file with the wrong content, and a folder.
  options.soundfonts = {(folder.path() + "/missing.sf2").toStdString(),
                        notASoundfont.fileName().toStdString(), folder.path().toStdString()};
  const QString error = renderPerformance(oneNote(), options, out);
  EXPECT_TRUE(error.contains("soundfont")) << error.toStdString();
  EXPECT_TRUE(out.data().isEmpty());
}

TEST(WavRender, TheSoundfontSettingComesFirstThenTheSystemsOwn) {
  TemporaryConfig config;
  config.set("synth/soundfont", "/opt/mine.sf2");
  const std::vector<std::string> soundfonts = midi::programSoundfonts();
  // Stops the test here on a shorter list, since front() and [1] below would read past its end.
  ASSERT_GE(soundfonts.size(), 2u);
  EXPECT_EQ(soundfonts.front(), "/opt/mine.sf2");
  EXPECT_EQ(soundfonts[1], "/usr/share/sounds/sf2/default-GM.sf2");
}

}  // namespace
