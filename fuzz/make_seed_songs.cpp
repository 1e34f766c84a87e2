// Makes the fuzzer's seed songs the way a user makes songs: by recording
// through the window (on virtual time) and taking the working file.
// Usage: make_seed_songs <folder>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <cstdio>
#include <functional>

#include "support/SongBytes.h"
#include "support/WindowRig.h"
#include "window/SongNamePanel.h"

namespace {

struct Seed {
  const char* file;
  std::function<void(WindowRig&)> perform;
  bool stop = true;  // false: the program ends during the recording
};

void strike(WindowRig& rig, MIDi& keyboard, int key, int gapMs) {
  keyboard.Play(static_cast<std::int16_t>(key), 5);
  rig.advance(gapMs);
}

const Seed kSeeds[] = {
    {"empty-recording", [](WindowRig&) {}},
    {"melody",
     [](WindowRig& rig) {
       for (int key : {24, 26, 28, 29, 31, 33, 35, 36}) strike(rig, rig.window().MIDi1(), key, 250);
     }},
    {"chords-on-both-keyboards",
     [](WindowRig& rig) {
       Form2& w = rig.window();
       for (int i = 0; i < 3; ++i) {
         w.MIDi1().Play(24, 5);
         w.MIDi1().Play(28, 5);
         w.MIDi2().Play(31, 5);
         rig.advance(400);
       }
     }},
    {"settings-changes",
     [](WindowRig& rig) {
       Form2& w = rig.window();
       strike(rig, w.MIDi1(), 24, 100);
       w.setComDeviesIndex(5);
       w.SetPitch(48);
       strike(rig, w.MIDi1(), 64, 100);
       w.setComSoundsIndex(40);
       w.SetIntensity(60);
       w.ComClick(6);  // auto-mute
       strike(rig, w.MIDi1(), 30, 100);
       strike(rig, w.MIDi2(), 10, 3500);  // a pause longer than three seconds
       w.SetPitch(0);
       strike(rig, w.MIDi2(), 0, 100);
     }},
    {"random-player",
     [](WindowRig& rig) {
       for (int i = 0; i < 40; ++i) rig.random.draws.push_back(static_cast<float>((i * 37) % 100) / 100.0f);
       rig.window().ComClick(9);
       rig.advance(4000);
       rig.window().ComClick(9);
     }},
    {"cut-off-without-end",
     [](WindowRig& rig) {
       for (int key : {40, 43, 47}) strike(rig, rig.window().MIDi1(), key, 120);
     },
     false},
    {"chinese-names",
     [](WindowRig& rig) {
       strike(rig, rig.window().MIDi1(), 36, 50);
       strike(rig, rig.window().MIDi1(), 38, 50);
     }},
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  for (const Seed& seed : kSeeds) {
    QByteArray song;
    {
      WindowRig rig;
      rig.show();
      Form2& w = rig.window();
      w.ComClick(1);
      if (QByteArrayView(seed.file) == "chinese-names") {
        w.Picture1().Text1().setText(QStringLiteral("春江花月夜春江花月夜春江花月夜春江花月夜"));
        w.Picture1().Text2().setText(QStringLiteral("无名氏"));
      }
      w.Command1Click();
      rig.advance(30);
      seed.perform(rig);
      if (seed.stop) w.ComClick(1);
      song = testsupport::fileContents(w.workingFile());
    }
    const QString path = folder + "/" + seed.file;
    if (!testsupport::writeFile(path, song)) return 1;
    std::printf("%s: %lld bytes\n", seed.file, static_cast<long long>(song.size()));
  }
  return 0;
}
