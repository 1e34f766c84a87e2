// SPDX-License-Identifier: GPL-3.0-or-later
// Opens arbitrary bytes as a song and plays it to its end through the real
// window, player and keyboards on virtual time, with the MIDI output
// recorded. A finding is a crash, a sanitizer report, or one of these:
// - the playback does not end within the ticks its records can ask for;
// - a message other than a note, bank select or program change of the two
//   keyboards' channels goes out;
// - a note is still sounding once the release time has passed;
// - a save right after the playback does not copy the opened bytes exactly.
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "midi/Message.h"
#include "song/SongHeader.h"
#include "song/SongRecord.h"
#include "song/WorkingFile.h"
#include "support/SongBytes.h"
#include "support/SoundingNotes.h"
#include "support/InstrumentRig.h"
#include "window/PictureButton.h"

using instrument::Instrument;
using instrument::Button;

namespace {

// Virtual time spent on one input at most. A song may wait up to 32767
// ticks per note; such waits are played up to here and no further.
constexpr std::int64_t kMaxTicksPerInput = 6000;
// A note length of 100 ms ends a note on the eleventh tick after its press.
constexpr int kReleaseTimeMs = 1200;

QTemporaryDir* g_folder = nullptr;

[[noreturn]] void finding(const char* what) {
  std::fprintf(stderr, "FINDING: %s\n", what);
  std::abort();
}

// Ticks the player may need for the whole file: each record read costs at
// most one tick of its own plus the wait its value asks for. Reading stops
// at the first record the player cannot read, where the playback ends.
std::int64_t ticksTheFileMayTake(const QByteArray& bytes) {
  std::int64_t ticks = 2;
  for (std::int64_t at = song::recordOffset(song::kFirstRecordNumber); at + song::kRecordSize <= bytes.size();
       at += song::kRecordSize) {
    song::RecordBytes record;
    std::copy_n(bytes.constData() + at, song::kRecordSize, record.begin());
    const auto decoded = song::decodeRecord(record);
    if (!decoded) break;
    ticks += 1 + std::max<std::int16_t>(decoded->number, 0);
    if (decoded->kind == song::RecordKind::End) break;
  }
  return ticks;
}

void checkMessages(const std::vector<midi::Message>& sent) {
  using Kind = midi::Message::Kind;
  for (const midi::Message& m : sent) {
    const Kind kind = m.kind();
    if (kind != Kind::NoteOff && kind != Kind::NoteOn && kind != Kind::ControlChange && kind != Kind::ProgramChange)
      finding("a message of another kind");
    if (m.channel() > 1) finding("a message on a channel no keyboard uses");
    if (m.data1() > 127 || m.data2() > 127) finding("a data byte above 127");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "song_file_fuzzer";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  // Memory-backed where there is such a folder: open and save each sync a
  // copy to the disk.
  g_folder = QFileInfo("/dev/shm").isWritable() ? new QTemporaryDir("/dev/shm/tastiva-fuzz-XXXXXX")
                                                : new QTemporaryDir;
  // libFuzzer ends a run through exit(): the folder goes with it.
  std::atexit([] { delete g_folder; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  (void)song::decodeHeader(bytes);

  InstrumentRig rig(g_folder->path() + "/Tastiva/");
  rig.show();
  Instrument& w = rig.instrument();
  const QString chosen = rig.dataFolder() + "Music/chosen.kzl";
  if (!testsupport::writeFile(chosen, bytes)) finding("the input could not be written");

  // Open: copies the file over the working file, shows its names and plays
  // it when both could be read; otherwise play it with the play button.
  // Files of odd length play with the lock on: setting records then only
  // switch keyboards.
  if (size % 2 == 1) w.clickButton(Button::Lock);
  rig.dialogs.answer = chosen;
  w.clickButton(Button::Open);
  if (testsupport::fileContents(w.library().workingFile()) != bytes) finding("open did not copy the file whole");
  if (!w.playback().player().playing()) w.clickButton(Button::Play);
  if (!w.playback().player().playing()) finding("the play button did not start a playback");

  const std::int64_t mayTake = ticksTheFileMayTake(bytes);
  std::int64_t ticks = 0;
  while (w.playback().player().playing() && ticks < std::min(mayTake, kMaxTicksPerInput)) {
    rig.advance(10);
    ++ticks;
  }
  if (w.playback().player().playing()) {
    if (ticks >= mayTake) finding("the playback runs on beyond what its records ask for");
    w.clickButton(Button::Stop);
  }
  if (!w.lowerKeyboard().isEnabled() || !w.upperKeyboard().isEnabled() || !w.buttonState(Button::Record).enabled)
    finding("the keyboards or the record button stay disabled after the playback");

  rig.advance(kReleaseTimeMs);
  checkMessages(rig.midi.sent);
  testsupport::SoundingNotes sounding;
  sounding.feed(rig.midi.sent);
  if (sounding.any()) {
    std::fprintf(stderr, "left sounding: %s\n", sounding.describe().c_str());
    finding("a note is left sounding after the release time");
  }

  const QString saved = rig.dataFolder() + "Music/saved.kzl";
  rig.dialogs.answer = saved;
  w.clickButton(Button::Save);
  if (testsupport::fileContents(saved) != bytes) finding("save did not copy the opened song exactly");
  QFile::remove(saved);
  QFile::remove(chosen);
  QFile::remove(w.library().workingFile());
  return 0;
}
