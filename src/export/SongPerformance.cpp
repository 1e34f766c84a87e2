// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/SongPerformance.h"

#include <QFileInfo>
#include <algorithm>

#include "export/ExportText.h"
#include "instrument/Instrument.h"
#include "midi/MidiOutput.h"
#include "platform/ComputerKeys.h"
#include "platform/ManualClock.h"
#include "platform/MouseButtonEvents.h"
#include "song/SongHeader.h"

namespace songexport {
namespace {

// Nobody plays along with an export: no key is ever down.
class UntouchedKeyboard : public platform::ComputerKeys {
 public:
  bool listen(platform::ComputerKeyListener&) override { return true; }
  void stopListening(platform::ComputerKeyListener&) override {}
  bool isDown(int) const override { return false; }
};

class UntouchedMouse : public platform::MouseButtonEvents {
 public:
  void addListener(const void*, std::function<void(bool)>) override {}
  void removeListeners(const void*) override {}
};

PerformanceOutcome failure(const QString& sentence) { return {std::nullopt, sentence}; }

}  // namespace

PerformanceOutcome performSong(const QString& songPath) {
  platform::ManualClock clock;
  RecordingMidiSystem midi([&clock] { return clock.nowMilliseconds(); });
  midi::MidiOutput output(midi);
  output.open(midi::kDefaultOutput);
  UntouchedKeyboard untouchedKeys;
  UntouchedMouse mouse;

  instrument::InstrumentServices services;
  services.output = &output;
  services.timers = &clock;
  services.keys = &untouchedKeys;
  services.mouse = &mouse;
  // No data folder: the song plays from where it is, and nothing is kept.
  instrument::Instrument instrument(std::move(services));
  instrument.panel().startOnFirstEntries();

  // The play button's own steps: whatever it reads, the export holds. Only
  // a regular file: a device or a pipe might never end.
  if (!QFileInfo(songPath).isFile() || !instrument.playback().playSongFile(songPath))
    return failure(SongExport::tr("The song file %1 could not be played.").arg(songPath));
  const song::SongHeader header = song::readHeader(songPath);
  while (instrument.playback().playing()) clock.advance(1);
  const std::int64_t playbackEnded = clock.nowMilliseconds();
  // A note struck before the end goes off by the 11th release tick after it.
  const int releaseTicks = keyboard::PianoKeyboard::kReleaseTicks + 1;
  clock.advance(std::int64_t(releaseTicks) *
                std::max(instrument.lowerKeyboard().releaseStepMs(), instrument.upperKeyboard().releaseStepMs()));

  Performance performance;
  performance.messages = midi.messages();
  performance.endMilliseconds = playbackEnded;
  if (!performance.messages.empty())
    performance.endMilliseconds =
        std::max(playbackEnded, performance.messages.back().milliseconds);
  performance.lowerChannel = instrument.lowerKeyboard().channel();
  performance.upperChannel = instrument.upperKeyboard().channel();
  performance.songName = header.songName.value_or(QString());
  performance.performer = header.performer.value_or(QString());
  return {std::move(performance), {}};
}

}  // namespace songexport
