// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One 65-key piano keyboard: the sound settings of the keyboard, its hookup
// to the computer keys that the KeyRouter hands it, and the note events it
// hands to its NoteHandler.
// Screen-free: views observe it (PianoKeyboardObserver) and forward mouse
// input to it.
//
// Every press, whatever its source, goes through pressKey: the key is drawn
// pressed, the key-struck handler runs, the note sounds and its release
// countdown starts; the note-release timer ends the note when the countdown
// is used up. A held press (a MIDI note) has no countdown: endHeldNote ends it.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "keyboard/KeyGeometry.h"
#include "keyboard/NoteHandler.h"
#include "keyboard/ScanCodeTable.h"

namespace platform {
class MouseButtonEvents;
class PropertyBag;
class Timer;
class TimerFactory;
}  // namespace platform

namespace keyboard {

// The drag-over notification of a key: the pointer came onto it, left it, or
// moved within it.
enum class DragState { Enter, Leave, Over };

// start could not reach the computer keyboard.
class KeyboardSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a view of the control repaints on. Called only on a real change.
class KeyRouter;

class PianoKeyboardObserver {
 public:
  virtual ~PianoKeyboardObserver() = default;
  virtual void keyDrawnChanged(std::int16_t key) = 0;
  virtual void keyNamesVisibilityChanged(bool shown) = 0;
  virtual void enabledChanged(bool enabled) = 0;
};

class PianoKeyboard {
 public:
  static constexpr std::int16_t kReleaseTicks = 10;
  static constexpr std::int16_t kNoCountdown = -1;

  // The timers come from `timers` (all off); `keys` plays it from start to
  // stop; `mouse` tells the left button's presses and releases from start
  // on. Its notes go nowhere until it is given a NoteHandler.
  PianoKeyboard(QString name, platform::TimerFactory& timers, KeyRouter& keys, platform::MouseButtonEvents& mouse);
  ~PianoKeyboard();
  PianoKeyboard(const PianoKeyboard&) = delete;
  PianoKeyboard& operator=(const PianoKeyboard&) = delete;

  const QString& name() const { return name_; }

  // Where the note events go from now on (none: nowhere). The handler
  // outlives its time here.
  void setNoteHandler(NoteHandler* handler);
  // A note started where the events go, by this keyboard or another source:
  // the idle keys may have to end it, so the release ticks run again.
  void noteStarted();

  // Properties. Setters clamp instead of rejecting.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool autoMute() const { return autoMute_; }
  void setAutoMute(bool on) { autoMute_ = on; }
  bool showKeyNames() const { return showKeyNames_; }
  void setShowKeyNames(bool shown);
  // Whether the key-name strip shows (follows showKeyNames through its setter).
  bool keyNamesVisible() const { return keyNamesVisible_; }
  ComputerKeyBlock computerKeyBlock() const { return computerKeyBlock_; }
  void setComputerKeyBlock(ComputerKeyBlock block);
  std::int16_t velocity() const { return velocity_; }
  void setVelocity(std::int16_t velocity);
  std::int32_t transpose() const { return transpose_; }
  void setTranspose(std::int32_t semitones);
  // The note-release timer's interval in ms (a note lasts kReleaseTicks + 1
  // of these). A negative value is taken as 0: no release ticks.
  std::int16_t releaseStepMs() const;
  void setReleaseStepMs(std::int16_t milliseconds);
  std::int16_t channel() const { return channel_; }
  void setChannel(std::int16_t channel);
  std::int16_t baseNote() const { return baseNote_; }
  void setBaseNote(std::int16_t note);
  // Also hands on the program change (bank 0) on this keyboard's channel.
  std::int16_t instrument() const { return instrument_; }
  void setInstrument(std::int16_t program);

  // Creation with defaults, loading and saving the ten stored values
  // ("Enabled", "AutoMute", "ReleaseStepMs", "ShowKeyNames", "Channel",
  // "Transpose", "Instrument", "BaseNote", "Velocity", "ComputerKeyBlock").
  void resetProperties();
  // As stored, unclamped; starts the key-release and note-release timers.
  void loadProperties(const platform::PropertyBag& bag);
  void saveProperties(platform::PropertyBag& bag) const;

  // Hands on the program change (a program chosen before start or after stop
  // is only kept), starts the poll and joins the key router. Throws
  // KeyboardSourceError when the computer keyboard cannot be read (the rest
  // has happened then).
  void start();
  // Leaves the key router. What sounds is the output's owner's to end
  // (MidiOutput::silenceAndClose). Never fails.
  void stop();

  // Strikes `key` (clamped to 0..64) and draws it released after holdTicks
  // (at least 0) ticks of the key-release timer.
  void playKey(std::int16_t key, std::int16_t holdTicks);
  // Note-off for every key, sounding or not, and every held note ended.
  void allNotesOff();
  // The space bar's panic: allNotesOff, then the pedals lifted (sustain,
  // sostenuto, soft) and All Notes Off on this keyboard's channel, so a
  // pedal left down by a source that went no longer holds anything.
  void panic();

  // Runs on every press, before the note sounds, with the key index by
  // reference; the press goes on with the index and the properties as the
  // handler leaves them.
  using KeyStruckHandler = std::function<void(std::int16_t& key)>;
  void setKeyStruckHandler(KeyStruckHandler handler) { keyStruck_ = std::move(handler); }

  // How a press sounds: at the keyboard's velocity or one of its own, and
  // ended by its release countdown or held until endHeldNote.
  struct Strike {
    std::optional<std::int16_t> velocity;  // none: the keyboard's (the volume knob's)
    bool held = false;
    // Not held: the key is drawn released when its countdown ends the note,
    // for a source whose releases may be lost on the way (another machine's).
    bool releasedByCountdown = false;
  };
  // What a press sounded, so that its end ends exactly that, whatever
  // changed in between (transpose, base note, channel).
  struct SoundedNote {
    std::int16_t key = 0;
    std::int16_t channel = 0;
    std::int16_t note = 0;
    std::uint32_t round = 0;  // allNotesOff ends every held note: an end of an older round is done
  };

  // The one road of every press: draws the key pressed and sounds its note.
  // `key` is what the key-struck handler leaves. Nothing when the key is off
  // the keyboard.
  std::optional<SoundedNote> pressKey(std::int16_t& key, const Strike& strike);
  std::optional<SoundedNote> pressKey(std::int16_t& key);
  // A held press ends: its note gets its note-off (unless another held press
  // sounds it still) and its key is drawn released once no held press is on it.
  void endHeldNote(const SoundedNote& held);
  // The one road of every release: draws the key released; the note sounds
  // on until its release countdown, auto-mute or allNotesOff ends it.
  void releaseKey(std::int16_t key);
  // A key drawn pressed or released and nothing sounded: a note that
  // something else sends (a MIDI file's) shown where it lies on the keys.
  void showKey(std::int16_t key, bool pressed);
  // An idle key silences what sounds on its note number (a note left over
  // from before a change of transpose or base note); off while a MIDI file
  // plays its own notes on the keyboards' channels, which only it ends.
  void setIdleKeysSilence(bool on) { idleKeysSilence_ = on; }

  // Mouse playing, from the view's pointer events.
  void dragOver(std::int16_t key, DragState state);
  void dropOn(std::int16_t key);

  // State for views and tests.
  bool isStarted() const { return started_; }
  std::int16_t lastStruckKey() const { return lastStruckKey_; }
  std::int16_t lastDraggedKey() const { return lastDraggedKey_; }
  bool isMouseUp() const { return mouseUp_; }
  bool isKeyDown(int key) const { return drawnPressed_.at(static_cast<std::size_t>(key)); }
  std::int16_t keyReleaseCountdown(int key) const {
    return keyReleaseCountdown_.at(static_cast<std::size_t>(key));
  }
  std::int16_t noteReleaseCountdown(int key) const {
    return noteReleaseCountdown_.at(static_cast<std::size_t>(key));
  }
  int noteNumber(int key) const { return transpose_ + baseNote_ + key; }
  // Whether computer keys play it now: started, joined and enabled.
  bool hearsComputerKeys() const;
  bool isPolling() const;
  bool isKeyReleaseTimerOn() const;
  bool isNoteReleaseTimerOn() const;

  void addObserver(PianoKeyboardObserver* observer);
  void removeObserver(PianoKeyboardObserver* observer);

 private:
  void pollTick();
  void keyReleaseTick();
  void noteReleaseTick();
  void startSoundedNoteCountdown(int channel, int note);
  void releaseSoundedNotes();
  static bool validSlot(int channel, int note) { return channel >= 0 && channel < 16 && note >= 0 && note < 128; }
  static std::size_t slotOf(int channel, int note) { return std::size_t(channel) * 128 + std::size_t(note); }
  bool isHeld(int channel, int note) const { return validSlot(channel, note) && heldOnSlot_[slotOf(channel, note)] > 0; }
  void setEnabledState(bool enabled);
  void setKeyNamesVisible(bool shown);
  void drawKey(std::int16_t key, bool pressed);

  QString name_;
  NoteHandler* notes_;  // never null: a handler that drops everything when none is given
  KeyRouter& keys_;
  platform::MouseButtonEvents& mouse_;
  std::unique_ptr<platform::Timer> pollTimer_;         // 5 ms, while the button is down: the drag strike rule, the keys' catching up
  std::unique_ptr<platform::Timer> keyReleaseTimer_;   // 10 ms: redraws keys struck by playKey
  std::unique_ptr<platform::Timer> noteReleaseTimer_;  // releaseStepMs: ends notes
  KeyStruckHandler keyStruck_;

  bool enabled_ = true;
  bool idleKeysSilence_ = true;
  bool autoMute_ = false;
  bool showKeyNames_ = true;
  bool keyNamesVisible_ = true;
  ComputerKeyBlock computerKeyBlock_ = ComputerKeyBlock::Both;
  std::int16_t velocity_ = 127;
  std::int32_t transpose_ = 0;
  std::int16_t channel_ = 0;
  std::int16_t baseNote_ = 36;
  std::int16_t instrument_ = 0;

  bool started_ = false;
  bool joined_ = false;  // to the key router
  std::int16_t lastStruckKey_ = 0;
  std::int16_t lastDraggedKey_ = 0;
  bool mouseUp_ = false;  // the button as the poll last saw it: the drag strike rule
  std::array<bool, kKeyCount> drawnPressed_{};
  std::array<std::int16_t, kKeyCount> keyReleaseCountdown_{};
  std::array<std::int16_t, kKeyCount> noteReleaseCountdown_{};
  std::array<bool, kKeyCount> releasedByCountdown_{};  // the last press asked for it
  // The same countdown kept for the note each press actually sounded, by
  // channel and note number at the strike. A key's own countdown ends the
  // note its number maps to when it runs out; after a change of transpose,
  // base note or channel that is another note, and the one sounded would go on for ever.
  std::array<std::int16_t, 16 * 128> soundedNoteCountdown_;
  int soundedNotesCounting_ = 0;
  // Held presses (a MIDI note until its note-off), by key and by what they
  // sounded: the release ticks leave those notes sounding.
  std::array<std::int16_t, kKeyCount> heldOnKey_{};
  std::array<std::int16_t, 16 * 128> heldOnSlot_{};
  int heldNotes_ = 0;
  std::uint32_t heldRound_ = 0;
  bool hearsMouse_ = false;
  bool leftButtonDown_ = false;  // as the button's last press or release left it

  std::vector<PianoKeyboardObserver*> observers_;
};

}  // namespace keyboard
