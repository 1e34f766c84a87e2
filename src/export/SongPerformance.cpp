#include "export/SongPerformance.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "midi/MidiOut.h"
#include "platform/ManualClock.h"
#include "song/SongHeader.h"
#include "window/Form2.h"

namespace songexport {
namespace {

// Nobody plays along with an export: no key is ever down.
class UntouchedKeyboard : public platform::KeyStateSourceFactory {
  class Source : public platform::KeyStateSource {
   public:
    bool acquire() override { return true; }
    void unacquire() override {}
    bool read(platform::KeyStateSnapshot& state) override {
      state.fill(0);
      return true;
    }
  };

 public:
  std::unique_ptr<platform::KeyStateSource> createKeyStateSource() override {
    return std::make_unique<Source>();
  }
};

class UntouchedMouse : public platform::MouseButtonState {
 public:
  bool leftButtonDown() const override { return false; }
};

// MidiOut has one service for the whole process; the export borrows it.
class BorrowedMidiService {
 public:
  explicit BorrowedMidiService(platform::MidiOutputSystem& system) : previous_(MidiOut::system()) {
    MidiOut::setSystem(&system);
  }
  ~BorrowedMidiService() { MidiOut::setSystem(previous_); }
  BorrowedMidiService(const BorrowedMidiService&) = delete;
  BorrowedMidiService& operator=(const BorrowedMidiService&) = delete;

 private:
  platform::MidiOutputSystem* previous_;
};

PerformanceOutcome failure(const QString& sentence) { return {std::nullopt, sentence}; }

}  // namespace

PerformanceOutcome performSong(const QString& songPath) {
  QTemporaryDir dataFolder;
  if (!dataFolder.isValid())
    return failure(QObject::tr("No temporary folder could be made (%1).").arg(dataFolder.errorString()));

  platform::ManualClock clock;
  RecordingMidiSystem midi([&clock] { return clock.nowMilliseconds(); });
  UntouchedKeyboard keyboard;
  UntouchedMouse mouse;
  BorrowedMidiService borrowed(midi);

  Form2Services services;
  services.timers = &clock;
  services.keySources = &keyboard;
  services.mouse = &mouse;
  services.dataFolder = dataFolder.path() + "/";
  Form2 window(std::move(services));
  window.show();

  if (!QFile::copy(songPath, window.workingFile()))
    return failure(QObject::tr("The song file %1 could not be copied.").arg(songPath));
  const song::SongHeader header = song::readHeader(window.workingFile());

  // The play button's own steps, on the copy: whatever it reads, the export holds.
  window.playClick();
  if (!window.player().playing())
    return failure(QObject::tr("The song file %1 could not be played.").arg(songPath));
  while (window.player().playing()) clock.advance(1);
  const std::int64_t playbackEnded = clock.nowMilliseconds();
  // A note struck before the end goes off by the 11th release tick after it.
  const int releaseTicks = MIDi::kReleaseTicks + 1;
  clock.advance(std::int64_t(releaseTicks) * std::max(window.MIDi1().Mlong(), window.MIDi2().Mlong()));

  Performance performance;
  performance.messages = midi.messages();
  performance.endMilliseconds = playbackEnded;
  if (!performance.messages.empty())
    performance.endMilliseconds =
        std::max(playbackEnded, performance.messages.back().milliseconds);
  performance.lowerChannel = window.MIDi1().Channel();
  performance.upperChannel = window.MIDi2().Channel();
  performance.songName = header.songName.value_or(QString());
  performance.performer = header.performer.value_or(QString());
  return {std::move(performance), {}};
}

}  // namespace songexport
