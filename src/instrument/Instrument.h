// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instrument without its window: the two keyboards, which of them is
// active and where every strike goes, around one Mode, and its parts: the
// sound panel, the recording, the playback, the random player and the songs
// on the disk. A view (the main window) shows this state, forwards its input
// here or to a part and redraws when an InstrumentObserver call says what
// changed; the export plays songs through it with no view at all.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "instrument/Controls.h"
#include "instrument/Keyboards.h"
#include "instrument/IncomingMidi.h"
#include "instrument/MidiFilePart.h"
#include "instrument/Mode.h"
#include "instrument/ModeKeeper.h"
#include "instrument/PanelPart.h"
#include "instrument/PlaybackPart.h"
#include "instrument/RandomPlayer.h"
#include "instrument/RecordingPart.h"
#include "instrument/SongLibrary.h"
#include "midi/InputEvent.h"
#include "keyboard/KeyRouter.h"
#include "keyboard/PianoKeyboard.h"
#include "midi/Message.h"

namespace midi {
class MidiOutput;
}
namespace platform {
class ComputerKeys;
class MouseButtonEvents;
class Timer;
class TimerFactory;
}  // namespace platform
namespace song {
class UniformSource;
}

namespace instrument {

class InstrumentObserver;
class KeyboardToOutput;

// What the instrument takes from outside: the MIDI output both keyboards
// share, time, the computer keyboard and mouse button, the per-user data
// folder and the random player's numbers.
struct InstrumentServices {
  midi::MidiOutput* output = nullptr;
  platform::TimerFactory* timers = nullptr;
  platform::ComputerKeys* keys = nullptr;
  platform::MouseButtonEvents* mouse = nullptr;
  QString dataFolder;  // the songs' folder; made when missing; none: no song is kept on the disk
  song::UniformSource* random = nullptr;
  std::function<float()> timeOfDay;  // seconds since midnight; the system clock when empty
  std::function<void()> beep;
  // Tells the user, in one sentence, what went wrong.
  std::function<void(const QString& sentence)> tell;
};

class Instrument {
 public:
  using PianoKeyboard = keyboard::PianoKeyboard;

  // Both keyboards start: the output opens and the computer keyboard is
  // taken. Throws keyboard::KeyboardSourceError when it cannot be.
  explicit Instrument(InstrumentServices services);
  ~Instrument();
  Instrument(const Instrument&) = delete;
  Instrument& operator=(const Instrument&) = delete;

  void setObserver(InstrumentObserver* observer);

  // The program ends: the computer keyboard is let go. The output's owner
  // then ends what sounds and closes it.
  void shutDown();
  // The shared output was opened anew: both keyboards send their bank select
  // and program change again, so it plays the same instruments.
  void outputReopened();

  PianoKeyboard& lowerKeyboard() { return *lower_; }
  PianoKeyboard& upperKeyboard() { return *upper_; }
  // The keyboard played last; the panel acts on it.
  PianoKeyboard& activeKeyboard() { return *active_; }

  // ---- Buttons: one Mode, and the table over it in Mode.h ----
  void clickButton(Button button);
  Mode mode() const { return modes_->mode(); }
  // Record is lit while recording, lock while locked, auto-mute while the
  // panel shows the active keyboard muting.
  ButtonState buttonState(Button button) const { return modes_->buttonState(button); }

  // ---- The parts ----
  PanelPart& panel() { return *panel_; }
  RecordingPart& recording() { return *recording_; }
  PlaybackPart& playback() { return *playback_; }
  // The MIDI file opened last, until a song is opened or recorded; while
  // one is open the play button plays it.
  MidiFilePart& midiFile() { return *midiFile_; }
  const RandomPlayer& randomPlayer() const { return *randomPlayer_; }
  const SongLibrary& library() const { return library_; }

  // ---- Save and open ----
  // The save and open buttons ask the view for a path (InstrumentObserver::
  // songPathWanted); the view then calls these. Nothing is copied while a
  // playback holds the working file. While a MIDI file is open the save
  // writes its two shown parts as a song (MidiFilePart::asSong) and tells
  // what was left out.
  SongFileError saveSong(const QString& path);
  // The song is copied over the working file, its names shown, and it plays.
  // A MIDI file (.mid, .midi, .mid.gz) is read instead and plays, its
  // title and shown parts as the song's names; one that cannot be read is
  // told in a sentence and changes nothing.
  SongFileError openSong(const QString& path);

  // ---- A MIDI keyboard playing it ----
  // Notes strike the key whose note number they are (on the active keyboard,
  // or by the split note) at their own velocity scaled by that keyboard's
  // volume (or the volume alone), held until their note-off (or ended by the
  // release countdown), which ends exactly what they struck. Pedals and
  // modulation go to the active keyboard's channel, with a split to the
  // sides the options name, a pedal-up wherever its pedal-down went; pitch
  // bend, volume, expression and pressure to the active keyboard's channel
  // (a key's pressure to its note's); All Sound Off, All Notes Off and Reset
  // All Controllers act on the keyboards the input plays and pass on; a
  // program change chooses the active keyboard's instrument. Everything else
  // is dropped. A source gone has its notes ended and its pedals lifted.
  // The other machine (InputSource::Peer) plays as a MIDI keyboard does, but
  // each message plays the keyboard whose channel it comes on (its lower
  // keyboard our lower, its upper our upper), whichever is active or split;
  // its notes end with the release countdown, their keys dark then, so that
  // a note-off lost on the network leaves nothing sounding; a program change
  // chooses that keyboard's instrument; All Notes Off and All Sound Off end
  // its notes only. Messages on no keyboard's channel are dropped.
  void playIncoming(const std::vector<midi::InputEvent>& events);
  void setInputOptions(const InputOptions& options) { inputOptions_ = options; }
  const InputOptions& inputOptions() const { return inputOptions_; }
  // Below the split note the lower keyboard plays, from it the upper; none: the active one.
  void setSplitNote(std::optional<int> note) { splitNote_ = note; }
  std::optional<int> splitNote() const { return splitNote_; }

 private:
  void makeKeyboards();
  void makeParts();
  Keyboards keyboards() { return {*lower_, *upper_, active_}; }
  void onKeyStruck(PianoKeyboard& struck, PianoKeyboard& other, std::int16_t& key);
  // The stop button ends a recording, or else a playback.
  void stop();
  // Whether a playback holds the keyboards and the working file.
  bool playbackRunning() const;
  // The MIDI input's parts (IncomingMidi.cpp).
  void strikeIncoming(SourceHolds& source, PianoKeyboard& keyboard, int channel, int note, int velocity,
                      PianoKeyboard::Strike strike);
  void endIncoming(SourceHolds& source, int channel, int note);
  void controlIncoming(SourceHolds& source, int channel, int controller, int value);
  // Down on `downOn`; up where it went down.
  void pedalIncoming(SourceHolds& source, int channel, int pedal, int value, std::bitset<16> downOn);
  void panicIncoming(SourceHolds& source, int channel, int controller);
  // Every note it holds or still rings ends now, its key dark.
  void endNotesOf(SourceHolds& source);
  // The source went: its notes end and its pedals lift.
  void letGoOf(SourceHolds& source);
  // The other machine's playing: each message plays the keyboard whose
  // channel it comes on, whichever is active or split.
  void playFromPeer(SourceHolds& peer, const midi::Message& m);
  // `message` made for `channel`; nothing goes out on a channel beyond 0..15.
  void sendIncoming(SourceHolds& source, int channel, const midi::Message& message);
  // The output channels that pedals and modulation go to now.
  std::bitset<16> pedalChannels() const;
  void recorderTick();
  static bool isMidiFileName(const QString& path);
  SongFileError openMidiFile(const QString& path);
  // The keyboard sending on `channel`, lower first; nullptr when neither does.
  PianoKeyboard* keyboardOnChannel(int channel);

  InstrumentServices services_;
  InstrumentObserver* observer_ = nullptr;  // never null once constructed; the parts read it
  keyboard::KeyRouter keyRouter_;  // before the keyboards it plays
  std::unique_ptr<PianoKeyboard> lower_;
  std::unique_ptr<PianoKeyboard> upper_;
  // Their notes to the shared output; made after them and gone before them.
  std::unique_ptr<KeyboardToOutput> lowerSound_;
  std::unique_ptr<KeyboardToOutput> upperSound_;
  PianoKeyboard* active_ = nullptr;
  SongLibrary library_;

  std::unique_ptr<platform::Timer> tickTimer_;  // 10 ms: the recorder's ticks
  std::unique_ptr<ModeKeeper> modes_;
  std::unique_ptr<PanelPart> panel_;
  std::unique_ptr<PlaybackPart> playback_;
  std::unique_ptr<MidiFilePart> midiFile_;
  std::unique_ptr<RandomPlayer> randomPlayer_;
  std::unique_ptr<RecordingPart> recording_;
  std::optional<int> splitNote_;
  InputOptions inputOptions_;
  std::array<SourceHolds, midi::kInputSourceCount> inputHolds_;
};

}  // namespace instrument
