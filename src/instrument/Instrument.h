// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instrument without its window: the two keyboards and which of them is
// active, the sound panel's values, the buttons' states, the recorder, the
// player and its lock, the random player, and saving and opening songs.
// A view (the main window) shows this state, forwards its input here and
// redraws when an InstrumentObserver call says what changed; the export
// plays songs through it with no view at all.
#include <QCoreApplication>
#include <QString>
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "instrument/Controls.h"
#include "instrument/Mode.h"
#include "instrument/PanelState.h"
#include "instrument/RandomPlayer.h"
#include "instrument/SongLibrary.h"
#include "midi/ShortMessage.h"
#include "keyboard/PianoKeyboard.h"
#include "song/Player.h"
#include "song/RandomDraws.h"
#include "song/Recorder.h"
#include "song/SongRecord.h"

namespace midi {
class MidiOutput;
}
namespace platform {
class KeyStateSourceFactory;
class MouseButtonState;
class Timer;
class TimerFactory;
}  // namespace platform

namespace instrument {

class InstrumentObserver;

// What the instrument takes from outside: the MIDI output both keyboards
// share, time, the computer keyboard and mouse button, the per-user data
// folder and the random player's numbers.
struct InstrumentServices {
  midi::MidiOutput* output = nullptr;
  platform::TimerFactory* timers = nullptr;
  platform::KeyStateSourceFactory* keySources = nullptr;
  platform::MouseButtonState* mouse = nullptr;
  QString dataFolder;  // the songs' folder; made when missing; none: no song is kept on the disk
  song::UniformSource* random = nullptr;
  std::function<float()> timeOfDay;  // seconds since midnight; the system clock when empty
  std::function<void()> beep;
  // Tells the user, in one sentence, what went wrong.
  std::function<void(const QString& sentence)> tell;
};

// The song's name and performer, as the display shows them and the song
// file's header holds them. The defaults are in the language installed.
struct SongNames {
  QString songName = defaultSongName();
  QString performer = defaultPerformer();

  static QString defaultSongName();
  static QString defaultPerformer();
};

class Instrument : public song::PlaybackTarget {
  // Its sentences and default names are texts of the context "Instrument".
  Q_DECLARE_TR_FUNCTIONS(Instrument)

 public:
  using PianoKeyboard = keyboard::PianoKeyboard;

  static constexpr int kTransposeCount = 12;    // C to B
  static constexpr int kInstrumentCount = 128;  // the General MIDI programs

  // Both keyboards start: the output opens and the computer keyboard is
  // taken. Throws keyboard::KeyboardSourceError when it cannot be.
  explicit Instrument(InstrumentServices services);
  ~Instrument() override;
  Instrument(const Instrument&) = delete;
  Instrument& operator=(const Instrument&) = delete;

  void setObserver(InstrumentObserver* observer);

  // The window is shown: the key and instrument lists take their first entries.
  void windowShown();
  // The window closes: the computer keyboard is let go, what sounds is ended
  // and the output closed.
  void shutDown();
  // The shared output was opened anew: both keyboards send their bank select
  // and program change again, so it plays the same instruments.
  void outputReopened();
  // Another language was installed: song names still at their defaults (no
  // song recorded or opened yet) take the new language's defaults.
  void languageChanged();

  PianoKeyboard& lowerKeyboard() { return *lower_; }
  PianoKeyboard& upperKeyboard() { return *upper_; }
  PianoKeyboard& keyboard(song::KeyboardId id) { return id == song::KeyboardId::Lower ? *lower_ : *upper_; }
  // The keyboard played last; the panel acts on it.
  PianoKeyboard& activeKeyboard() { return *active_; }

  const SongLibrary& songLibrary() const { return library_; }
  QString dataFolder() const { return library_.dataFolder(); }
  QString musicFolder() const { return library_.musicFolder(); }
  QString workingFile() const { return library_.workingFile(); }

  // ---- Buttons ----
  void clickButton(Button button);
  Mode mode() const { return mode_; }
  // From the mode's table: record is lit while recording, lock while
  // locked, auto-mute while the panel shows the active keyboard muting.
  ButtonState buttonState(Button button) const;
  bool isButtonEnabled(Button button) const { return buttonState(button).enabled; }
  bool isButtonLit(Button button) const { return buttonState(button).lit; }

  // ---- Sound panel: it always acts on the active keyboard and, while
  // recording, writes each change as a setting record ----
  const PanelState& panel() const { return panel_; }
  int transposeChoice() const { return panel_.transposeChoice; }
  int instrumentChoice() const { return panel_.instrumentChoice; }
  // Choosing an entry, as the user does in a list. False when the list has no such entry.
  bool selectTranspose(int index);
  bool selectInstrument(int index);
  // The note-length box's text: a number of ms per release step, 0..32767.
  void noteLengthEdited(const QString& text);
  // The octave knob sets the base note, the volume knob the velocity.
  void applyBaseNote(std::int16_t baseNote);
  void applyVelocity(std::int16_t velocity);
  // Shows the active keyboard's auto-mute on its button (and records it).
  void showAutoMute();
  void toggleKeyNames();
  void toggleAutoMute();

  // ---- Recorder ----
  void toggleRecording();
  // While the prompt is up the keyboards and most buttons wait for its answer.
  bool isAskingSongName() const { return mode_ == Mode::AskingSongName; }
  // The prompt's answer. A name with a character the song file cannot hold
  // is refused with a sentence, and the prompt stays: false then.
  bool confirmSongName(const SongNames& names);
  // The prompt is dismissed: no recording starts, and the buttons, the
  // keyboards and the working file are as they were before the record click.
  void cancelSongName();
  void stopRecording();
  // From the record click on, the prompt included.
  bool isRecording() const { return recorder_->recording(); }
  void recordNote(std::int16_t key);
  const song::Recorder& recorder() const { return *recorder_; }
  const SongNames& songNames() const { return songNames_; }

  // ---- Player, save and open, random player ----
  // The play button: the working file plays (made empty when missing).
  void playSong();
  // Any song plays as the working file does, with the panel following its
  // settings; false, with nothing changed, when it cannot be opened.
  bool playSongFile(const QString& path);
  void stop();
  void toggleLock();
  // The save and open buttons ask the view for a path (InstrumentObserver::
  // songPathWanted); the view then calls these. Nothing is copied while a
  // playback holds the working file.
  SongFileError saveSong(const QString& path);
  // The song is copied over the working file, its names shown, and it plays.
  SongFileError openSong(const QString& path);
  const RandomPlayer& randomPlayer() const { return *randomPlayer_; }
  const song::Player& player() const { return *player_; }

  // ---- A MIDI keyboard playing it ----
  // Notes strike the key whose note number they are (on the active keyboard,
  // or by the split note); pitch bend, modulation, expression and sustain go
  // to the output on that keyboard's channel; a program change chooses the
  // active keyboard's instrument. Everything else is dropped.
  void playIncoming(const std::vector<midi::ShortMessage>& messages);
  // Below the split note the lower keyboard plays, from it the upper; none: the active one.
  void setSplitNote(std::optional<int> note) { splitNote_ = note; }
  std::optional<int> splitNote() const { return splitNote_; }

  // ---- The other machine's playing, while playing together ----
  // As a MIDI keyboard's, but each message plays the keyboard whose channel
  // it comes on (the other machine's lower keyboard plays the lower one, its
  // upper the upper), whichever is active or split; a program change chooses
  // that keyboard's instrument, All Notes Off ends the peer's notes.
  // Messages on no keyboard's channel are dropped.
  void playFromPeer(const std::vector<midi::ShortMessage>& messages);
  // The link to the peer ended (its ports left, or another choice): every
  // note it started ends at once, its keys go dark and its pedal goes up.
  void endPeerNotes();

  // ---- What the player does to the instrument ----
  void switchKeyboard(std::int16_t keyboard) override;
  bool applySetting(const song::SongRecord& record) override;
  void playNote(std::int16_t key, std::int16_t holdTicks) override;
  void playbackEnded() override;

 private:
  void onKeyStruck(PianoKeyboard& struck, PianoKeyboard& other, std::int16_t& key);
  void clockTick();
  void showKnobValue(Knob knob, std::int16_t value);
  void showAutoMuteAs(bool on);
  void choiceMade();
  bool startPlayback(const QString& path, bool createIfMissing);
  void beginRecording();
  void recordingFailed();
  void endRecordingOnFailure(const QString& sentence);
  // Every change of the mode, the lock or the auto-mute shown goes through
  // here: the buttons whose state changed are redrawn.
  void setMode(Mode mode);
  void showButtons();
  // The mode to return to when a recording or its prompt ends.
  Mode modeAfterRecording() const { return player_->playing() ? Mode::Playing : Mode::Idle; }
  // The one place that writes a panel change or a keyboard switch into the
  // song: only while recording.
  void appendRecord(const song::RecordBytes& record);
  void setKeyboardsEnabled(bool enabled);
  // The keyboard sending on `channel`, lower first; nullptr when neither does.
  PianoKeyboard* keyboardOnChannel(int channel);
  void setSongNames(const SongNames& names);

  InstrumentServices services_;
  InstrumentObserver* observer_ = nullptr;  // never null once constructed
  std::unique_ptr<PianoKeyboard> lower_;
  std::unique_ptr<PianoKeyboard> upper_;
  PianoKeyboard* active_ = nullptr;
  SongLibrary library_;

  Mode mode_ = Mode::Idle;
  std::array<ButtonState, kButtonCount> buttonsShown_{};  // as the view was told last

  PanelState panel_;

  // What the record click changed beside the mode, for a cancelled prompt to put back.
  struct BeforePrompt {
    bool lowerEnabled = true;
    bool upperEnabled = true;
  } beforePrompt_;
  SongNames songNames_;
  bool songNamesAreDefaults_ = true;

  std::unique_ptr<platform::Timer> clockTimer_;         // 10 ms: the recorder's ticks and the clock
  std::unique_ptr<platform::Timer> playerTimer_;        // 10 ms: the player engine
  std::unique_ptr<song::Recorder> recorder_;
  std::unique_ptr<song::Player> player_;
  std::unique_ptr<RandomPlayer> randomPlayer_;
  int clockSecond_ = -1;  // the second of the day the clock shows
  std::optional<int> splitNote_;
  // What the peer holds down and sounds, to end when it goes.
  struct PeerNotes {
    std::bitset<keyboard::kKeyCount> lowerKeys, upperKeys;
    std::bitset<16 * 128> sounding;  // by channel and note number
    std::bitset<16> sustained;
  } peerNotes_;
};

}  // namespace instrument
