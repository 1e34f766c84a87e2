// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record button's sequence: the song-name prompt, the working file
// rebuilt with both keyboards' settings, every strike, keyboard switch and
// panel change as a record (it listens to the panel's setting changes), and
// what the user is told when the file cannot take the song. It also keeps
// the song's names, which the display shows and the next recording writes.
#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "instrument/Keyboards.h"
#include "instrument/Mode.h"
#include "song/Recorder.h"

namespace platform {
class Timer;
class TimerFactory;
}  // namespace platform

namespace instrument {

class InstrumentObserver;
class ModeKeeper;
class PanelPart;
class SongLibrary;

// The song's name and performer, as the display shows them and the song
// file's header holds them. The defaults are in the language installed.
struct SongNames {
  QString songName = defaultSongName();
  QString performer = defaultPerformer();

  static QString defaultSongName();
  static QString defaultPerformer();
};

// What the recording needs from outside the instrument.
struct RecordingServices {
  platform::Timer* tickTimer = nullptr;  // 10 ms: the recorder counts its ticks
  platform::TimerFactory* timers = nullptr;
  std::function<void()> beep;
  std::function<void(const QString& sentence)> tell;  // what went wrong, in one sentence
  // Whether a playback runs: a recording or its prompt then ends in Playing.
  std::function<bool()> playbackRunning;
};

class RecordingPart {
  // Its sentences and default names are texts of the context "Instrument".
  Q_DECLARE_TR_FUNCTIONS(Instrument)

 public:
  // `view` is the instrument's own pointer to its view (it may change).
  RecordingPart(RecordingServices services, Keyboards keyboards, PanelPart& panel, ModeKeeper& modes,
                const SongLibrary& library, InstrumentObserver* const& view);
  ~RecordingPart();

  // The record button: the prompt comes up, or the recording ends.
  void toggle();
  // While the prompt is up the keyboards and most buttons wait for its answer.
  bool isAskingSongName() const;
  // The prompt's answer. A name with a character the song file cannot hold
  // is refused with a sentence, and the prompt stays: false then.
  bool confirmSongName(const SongNames& names);
  // The prompt is dismissed: no recording starts, and the buttons, the
  // keyboards and the working file are as they were before the record click.
  void cancelSongName();
  void stop();
  // From the record click on, the prompt included.
  bool isOn() const { return recorder_->recording(); }
  const song::Recorder& recorder() const { return *recorder_; }

  // What the strikes and keyboard switches write, while recording.
  bool awaitsFirstNote() const { return recorder_->awaitsFirstNote(); }
  void recordKeyboardSwitch(song::KeyboardId keyboard);
  void recordNote(std::int16_t key);
  // The notes written since the recording last began.
  int notesRecorded() const { return notesRecorded_; }
  // A tick of the 10 ms timer.
  void tick() { recorder_->tick(); }

  const SongNames& songNames() const { return songNames_; }
  // The names of a song opened, shown instead of the recording's.
  void setSongNames(const SongNames& names);
  // Another language was installed: names still at their defaults (no song
  // recorded or opened yet) take the new language's defaults.
  void languageChanged();

 private:
  void beginRecording();
  void recordingFailed();
  void endRecordingOnFailure(const QString& sentence);
  // The mode to return to when a recording or its prompt ends.
  Mode modeAfterRecording() const;
  // The one place that writes a panel change or a keyboard switch into the
  // song: only while recording.
  void append(const song::RecordBytes& record);
  void tell(const QString& sentence) const;

  RecordingServices services_;
  Keyboards keyboards_;
  ModeKeeper& modes_;
  const SongLibrary& library_;
  int notesRecorded_ = 0;
  InstrumentObserver* const& view_;
  std::unique_ptr<song::Recorder> recorder_;

  // What the record click changed beside the mode, for a cancelled prompt to put back.
  struct BeforePrompt {
    bool lowerEnabled = true;
    bool upperEnabled = true;
  } beforePrompt_;
  SongNames songNames_;
  bool songNamesAreDefaults_ = true;
};

}  // namespace instrument
