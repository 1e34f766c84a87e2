#pragma once
// The keyboard control: 65 piano keys with the sound settings of one
// keyboard, its hookup to the shared MIDI output and to the computer keyboard.
// Screen-free: views observe it (MIDiObserver) and forward mouse input to it.
//
// Every press, whatever its source, goes through StrikeKey: the key is drawn
// pressed, KeyPlayed is raised, the note sounds and its release countdown
// starts; Timer4 ends the note when the countdown is used up.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "keyboard/KeyGeometry.h"
#include "platform/KeyStateSource.h"

namespace platform {
class MouseButtonState;
class PropertyBag;
class Timer;
class TimerFactory;
}  // namespace platform

namespace keyboard {

// The drag-over notification of a key: the pointer came onto it, left it, or
// moved within it.
enum class DragState : std::int16_t { Enter = 0, Leave = 1, Over = 2 };

// StartMIDi could not make or acquire the computer-keyboard source.
class KeyboardSourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a view of the control repaints on. Called only on a real change.
class MIDiObserver {
 public:
  virtual ~MIDiObserver() = default;
  virtual void keyDrawnChanged(std::int16_t key) = 0;
  virtual void logoChanged(bool shown) = 0;
  virtual void enabledChanged(bool enabled) = 0;
};

class MIDi {
 public:
  static constexpr std::int16_t kReleaseTicks = 10;
  static constexpr std::int16_t kIdle = -1;

  // The timers come from `timers` (all off); `keys` makes the computer-
  // keyboard source at StartMIDi; `mouse` is sampled on every poll tick.
  MIDi(QString name, platform::TimerFactory& timers, platform::KeyStateSourceFactory& keys,
       platform::MouseButtonState& mouse);
  ~MIDi();
  MIDi(const MIDi&) = delete;
  MIDi& operator=(const MIDi&) = delete;

  const QString& Name() const { return name_; }

  // Properties. Setters clamp instead of rejecting.
  bool Enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool Silencer() const { return silencer_; }
  void setSilencer(bool on) { silencer_ = on; }
  bool Logo() const { return logo_; }
  void setLogo(bool shown);
  // Whether the key-name strip shows (follows Logo through its setter).
  bool KeyNameStripVisible() const { return logoShown_; }
  std::int32_t KeyBoardBlock() const { return keyBoardBlock_; }
  void setKeyBoardBlock(std::int32_t block);
  std::int16_t Intensity() const { return intensity_; }
  void setIntensity(std::int16_t velocity);
  std::int32_t Tone() const { return tone_; }
  void setTone(std::int32_t semitones);
  // Timer4's interval in ms. A negative value is taken as 0: no release ticks.
  std::int16_t Mlong() const;
  void setMlong(std::int16_t milliseconds);
  std::int16_t Channel() const { return channel_; }
  void setChannel(std::int16_t channel);
  std::int16_t Pitch() const { return pitch_; }
  void setPitch(std::int16_t pitch);
  // Also sends bank select 0 and the program change on this keyboard's channel.
  std::int16_t Instrument() const { return instrument_; }
  void setInstrument(std::int16_t program);

  // Hooks of the hosting window: creation with defaults, loading and saving
  // the ten stored values ("Enabled", "Silencer", "Mlong", "Logo", "Channel",
  // "Tone", "Instrument", "Pitch", "Intensity", "KeyBoardBlock").
  void initProperties();
  void readProperties(const platform::PropertyBag& bag);  // as stored, unclamped; starts Timer3, Timer4
  void writeProperties(platform::PropertyBag& bag) const;

  // Opens the shared MIDI output, sends the program change, starts the poll
  // and acquires the computer keyboard. Throws KeyboardSourceError when the
  // keyboard source cannot be made or acquired (the rest has happened then).
  void StartMIDi();
  // Gives the computer keyboard back and closes the shared output. Never fails.
  void StopMIDi();

  // Strikes key Index (clamped to 0..64) and draws it released after nTime
  // (at least 0) ticks of Timer3.
  void Play(std::int16_t Index, std::int16_t nTime);
  // Note-off for every key, sounding or not: the panic.
  void Mute();

  // Raised on every press, before the note sounds, with the key index by
  // reference; the press goes on with the index and the properties as the
  // handler leaves them.
  std::function<void(std::int16_t& Note)> KeyPlayed;

  // The one road of every press (pressed) and release (drawn released only).
  void StrikeKey(std::int16_t& key, bool pressed);

  // Mouse playing, from the view's pointer events.
  void DragOver(std::int16_t key, DragState state);
  void DragDrop(std::int16_t key);

  // State for views and tests.
  bool Started() const { return started_; }
  std::int16_t LastStruckKey() const { return lastStruckKey_; }
  std::int16_t LastDraggedKey() const { return lastDraggedKey_; }
  bool MouseReleased() const { return mouseReleased_; }
  bool KeyPressed(int key) const { return drawnPressed_.at(static_cast<std::size_t>(key)); }
  std::int16_t PlayCountdown(int key) const { return playCountdown_.at(static_cast<std::size_t>(key)); }
  std::int16_t ReleaseCountdown(int key) const {
    return releaseCountdown_.at(static_cast<std::size_t>(key));
  }
  int NoteNumber(int key) const { return tone_ + pitch_ + key; }
  // Plays `scanCode` something on this keyboard right now (poll running and
  // the code is the space bar or a table key of this keyboard's block)?
  bool PlaysScanCode(int scanCode) const;
  bool Timer2Enabled() const;
  bool Timer3Enabled() const;
  bool Timer4Enabled() const;

  void addObserver(MIDiObserver* observer);
  void removeObserver(MIDiObserver* observer);

 private:
  void pollTick();
  void HandleScanCode(std::int16_t scanCode, bool pressed);
  void keyReleaseTick();
  void noteReleaseTick();
  void startSoundedNoteCountdown(int channel, int note);
  void releaseSoundedNotes();
  void setEnabledState(bool enabled);
  void setLogoShown(bool shown);
  void drawKey(std::int16_t key, bool pressed);

  QString name_;
  platform::KeyStateSourceFactory& keySources_;
  platform::MouseButtonState& mouse_;
  std::unique_ptr<platform::Timer> timer2_;  // 5 ms: computer keyboard and mouse button poll
  std::unique_ptr<platform::Timer> timer3_;  // 10 ms: redraws keys struck by Play
  std::unique_ptr<platform::Timer> timer4_;  // Mlong ms: ends notes
  std::unique_ptr<platform::KeyStateSource> keySource_;

  bool enabled_ = true;
  bool silencer_ = false;
  bool logo_ = true;
  bool logoShown_ = true;
  std::int32_t keyBoardBlock_ = 3;
  std::int16_t intensity_ = 127;
  std::int32_t tone_ = 0;
  std::int16_t channel_ = 0;
  std::int16_t pitch_ = 36;
  std::int16_t instrument_ = 0;

  bool started_ = false;
  bool polling_ = false;
  std::int16_t lastStruckKey_ = 0;
  std::int16_t lastDraggedKey_ = 0;
  bool mouseReleased_ = false;
  std::array<bool, kKeyCount> drawnPressed_{};
  std::array<std::int16_t, kKeyCount> playCountdown_{};
  std::array<std::int16_t, kKeyCount> releaseCountdown_{};
  // The same countdown kept for the note each press actually sounded, by
  // channel and note number at the strike. A key's own countdown ends the
  // note its number maps to when it runs out; after a change of Tone, Pitch
  // or Channel that is another note, and the one sounded would go on for ever.
  std::array<std::int16_t, 16 * 128> soundedNoteCountdown_;
  int soundedNotesCounting_ = 0;
  platform::KeyStateSnapshot keyState_{};
  std::array<bool, 256> previousKeyState_{};
  int keysDown_ = 0;                 // entries of previousKeyState_ that are true
  bool inputsTellChanges_ = false;   // the poll may rest while nothing is held

  std::vector<MIDiObserver*> observers_;
};

}  // namespace keyboard
