// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the fuzzer's seed songs the way a user makes songs: by recording
// through the window (on virtual time) and taking the working file.
// Usage: make_seed_songs <folder>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <cstdio>
#include <functional>

#include "platform/Language.h"
#include "support/SongBytes.h"
#include "support/InstrumentRig.h"
#include "window/SongNamePanel.h"

using keyboard::PianoKeyboard;
using instrument::Instrument;
using instrument::Button;

namespace {

// Plays a table of short performances, each on a fresh instrument, and writes the working file
// that results under the seed's name. For each seed, main() clicks Record, confirms the song name,
// lets the performance play, clicks Record again unless the seed is to be cut off, and reads the
// file while the instrument still exists. Time passes only through advance(), so the gaps between
// notes are those written here.
struct Seed {
  const char* file;
  std::function<void(InstrumentRig&)> perform;
  bool stop = true;  // false: the program ends during the recording
};

// The gap follows the note, so the last strike of a performance also leaves time before the
// recording ends.
void strike(InstrumentRig& rig, PianoKeyboard& keyboard, int key, int gapMs) {
  keyboard.playKey(static_cast<std::int16_t>(key), 5);
  rig.advance(gapMs);
}

const Seed kSeeds[] = {
    {"empty-recording", [](InstrumentRig&) {}},
    {"melody",
     [](InstrumentRig& rig) {
       for (int key : {24, 26, 28, 29, 31, 33, 35, 36}) strike(rig, rig.instrument().lowerKeyboard(), key, 250);
     }},
    {"chords-on-both-keyboards",
     [](InstrumentRig& rig) {
       Instrument& w = rig.instrument();
       // Three chords: no time passes between the three notes, which therefore fall on the same
       // moment, and 400 ms follow each chord.
       for (int i = 0; i < 3; ++i) {
         w.lowerKeyboard().playKey(24, 5);
         w.lowerKeyboard().playKey(28, 5);
         w.upperKeyboard().playKey(31, 5);
         rig.advance(400);
       }
     }},
    {"settings-changes",
     [](InstrumentRig& rig) {
       Instrument& w = rig.instrument();
       strike(rig, w.lowerKeyboard(), 24, 100);
       w.panel().selectTranspose(5);
       w.panel().applyBaseNote(48);
       strike(rig, w.lowerKeyboard(), 64, 100);
       w.panel().selectInstrument(40);
       w.panel().applyVelocity(60);
       w.clickButton(Button::AutoMute);  // auto-mute
       strike(rig, w.lowerKeyboard(), 30, 100);
       strike(rig, w.upperKeyboard(), 10, 3500);  // a pause longer than three seconds
       w.panel().applyBaseNote(0);
       strike(rig, w.upperKeyboard(), 0, 100);
     }},
    {"random-player",
     [](InstrumentRig& rig) {
       // The draws are queued before the player starts and are fixed, so each run makes the same
       // song: 0, 0.37, 0.74, then 0.11 (111 modulo 100), all below 1.
       for (int i = 0; i < 40; ++i) rig.random.draws.push_back(static_cast<float>((i * 37) % 100) / 100.0f);
       rig.instrument().clickButton(Button::Random);
       rig.advance(4000);
       rig.instrument().clickButton(Button::Random);
     }},
    {"cut-off-without-end",
     [](InstrumentRig& rig) {
       for (int key : {40, 43, 47}) strike(rig, rig.instrument().lowerKeyboard(), key, 120);
     },
     false},
    {"chinese-names",
     [](InstrumentRig& rig) {
       strike(rig, rig.instrument().lowerKeyboard(), 36, 50);
       strike(rig, rig.instrument().lowerKeyboard(), 38, 50);
     }},
};

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when QApplication is constructed, so this has to come first; no display
  // is needed then.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  // The corpus was recorded in the Chinese window, under its default song names.
  platform::installLanguage(platform::Language::Chinese);
  for (const Seed& seed : kSeeds) {
    QByteArray song;
    {
      // A new rig for each seed, gone at the end of this block, so no setting or note carries over
      // into the next song.
      InstrumentRig rig;
      rig.show();
      Instrument& w = rig.instrument();
      w.clickButton(Button::Record);
      instrument::SongNames names;
      // The view compares the characters; == on two const char* would compare addresses.
      if (QByteArrayView(seed.file) == "chinese-names")
        names = {QStringLiteral("春江花月夜春江花月夜春江花月夜春江花月夜"), QStringLiteral("无名氏")};
      w.recording().confirmSongName(names);
      rig.advance(30);
      seed.perform(rig);
      // Without this second click the file is taken in the middle of the recording, as a program
      // that ended there would leave it.
      if (seed.stop) w.clickButton(Button::Record);
      song = testsupport::fileContents(w.library().workingFile());
    }
    const QString path = folder + "/" + seed.file;
    // The first file that cannot be written ends the run; seeds written before it stay.
    if (!testsupport::writeFile(path, song)) return 1;
    std::printf("%s: %lld bytes\n", seed.file, static_cast<long long>(song.size()));
  }
  return 0;
}
