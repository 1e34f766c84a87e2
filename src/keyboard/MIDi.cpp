#include "keyboard/MIDi.h"

#include <algorithm>

#include "keyboard/ScanCodeTable.h"
#include "midi/MidiOut.h"
#include "platform/MouseButtonState.h"
#include "platform/PropertyBag.h"
#include "platform/Timer.h"

namespace keyboard {
namespace {

constexpr bool kDefaultEnabled = true;
constexpr bool kDefaultSilencer = false;
constexpr std::int16_t kDefaultMlong = 100;
constexpr bool kDefaultLogo = true;
constexpr std::int16_t kDefaultChannel = 0;
constexpr std::int32_t kDefaultTone = 0;
constexpr std::int16_t kDefaultInstrument = 0;
constexpr std::int16_t kDefaultPitch = 36;
constexpr std::int16_t kDefaultIntensity = 127;
constexpr std::int32_t kDefaultKeyBoardBlock = 3;

bool validKey(int key) { return key >= 0 && key < kKeyCount; }

std::size_t at(int key) { return static_cast<std::size_t>(key); }

template <typename T>
T clampTo(T value, T low, T high) {
  return std::clamp(value, low, high);
}

}  // namespace

MIDi::MIDi(QString name, platform::TimerFactory& timers, platform::KeyStateSourceFactory& keys,
           platform::MouseButtonState& mouse)
    : name_(std::move(name)),
      keySources_(keys),
      mouse_(mouse),
      timer2_(timers.createTimer(5)),
      timer3_(timers.createTimer(10)),
      timer4_(timers.createTimer(kDefaultMlong)) {
  soundedNoteCountdown_.fill(kIdle);
  timer2_->setTickHandler([this] { pollTick(); });
  timer3_->setTickHandler([this] { keyReleaseTick(); });
  timer4_->setTickHandler([this] { noteReleaseTick(); });
}

MIDi::~MIDi() {
  mouse_.removeChangeListeners(this);
  StopMIDi();
}

// --- properties --------------------------------------------------------------

void MIDi::setEnabled(bool enabled) {
  setEnabledState(enabled);
  if (started_) timer2_->setEnabled(enabled);
}

void MIDi::setEnabledState(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  for (MIDiObserver* o : observers_) o->enabledChanged(enabled);
}

void MIDi::setLogo(bool shown) {
  logo_ = shown;
  setLogoShown(shown);
}

void MIDi::setLogoShown(bool shown) {
  if (shown == logoShown_) return;
  logoShown_ = shown;
  for (MIDiObserver* o : observers_) o->logoChanged(shown);
}

void MIDi::setKeyBoardBlock(std::int32_t block) { keyBoardBlock_ = clampTo<std::int32_t>(block, 0, 3); }

void MIDi::setIntensity(std::int16_t velocity) {
  intensity_ = clampTo<std::int16_t>(velocity, 0, 127);
}

void MIDi::setTone(std::int32_t semitones) { tone_ = clampTo<std::int32_t>(semitones, 0, 11); }

std::int16_t MIDi::Mlong() const { return static_cast<std::int16_t>(timer4_->interval()); }

void MIDi::setMlong(std::int16_t milliseconds) {
  // A timer cannot run backwards; a negative length is taken as 0, which
  // stops the release ticks just as 0 does.
  timer4_->setInterval(std::max<int>(milliseconds, 0));
}

void MIDi::setChannel(std::int16_t channel) { channel_ = clampTo<std::int16_t>(channel, 0, 15); }

void MIDi::setPitch(std::int16_t pitch) { pitch_ = clampTo<std::int16_t>(pitch, 0, 63); }

void MIDi::setInstrument(std::int16_t program) {
  instrument_ = clampTo<std::int16_t>(program, 0, 127);
  MidiOut::ProgramChange(channel_, 0, instrument_);
}

// --- stored values -------------------------------------------------------------

void MIDi::initProperties() {
  channel_ = kDefaultChannel;
  instrument_ = kDefaultInstrument;
  pitch_ = kDefaultPitch;
  intensity_ = kDefaultIntensity;
  keyBoardBlock_ = kDefaultKeyBoardBlock;
  silencer_ = kDefaultSilencer;
  tone_ = kDefaultTone;
  // The strip keeps the visibility it was created with.
  logo_ = kDefaultLogo;
}

void MIDi::readProperties(const platform::PropertyBag& bag) {
  silencer_ = bag.readProperty("Silencer", kDefaultSilencer).toBool();
  setEnabledState(bag.readProperty("Enabled", kDefaultEnabled).toBool());
  setMlong(static_cast<std::int16_t>(bag.readProperty("Mlong", kDefaultMlong).toInt()));
  setLogo(bag.readProperty("Logo", kDefaultLogo).toBool());
  // Stored values are taken as they are: no clamping, no program change
  // (StartMIDi sends that).
  channel_ = static_cast<std::int16_t>(bag.readProperty("Channel", kDefaultChannel).toInt());
  tone_ = bag.readProperty("Tone", kDefaultTone).toInt();
  instrument_ = static_cast<std::int16_t>(bag.readProperty("Instrument", kDefaultInstrument).toInt());
  pitch_ = static_cast<std::int16_t>(bag.readProperty("Pitch", kDefaultPitch).toInt());
  intensity_ = static_cast<std::int16_t>(bag.readProperty("Intensity", kDefaultIntensity).toInt());
  keyBoardBlock_ = bag.readProperty("KeyBoardBlock", kDefaultKeyBoardBlock).toInt();
  playCountdown_.fill(kIdle);
  timer3_->setEnabled(true);
  timer4_->setEnabled(true);
}

void MIDi::writeProperties(platform::PropertyBag& bag) const {
  bag.writeProperty("Enabled", enabled_, kDefaultEnabled);
  bag.writeProperty("Silencer", silencer_, kDefaultSilencer);
  bag.writeProperty("Mlong", Mlong(), kDefaultMlong);
  bag.writeProperty("Logo", logo_, kDefaultLogo);
  bag.writeProperty("Channel", channel_, kDefaultChannel);
  bag.writeProperty("Tone", tone_, kDefaultTone);
  bag.writeProperty("Instrument", instrument_, kDefaultInstrument);
  bag.writeProperty("Pitch", pitch_, kDefaultPitch);
  bag.writeProperty("Intensity", intensity_, kDefaultIntensity);
  bag.writeProperty("KeyBoardBlock", keyBoardBlock_, kDefaultKeyBoardBlock);
}

// --- life cycle ------------------------------------------------------------------

void MIDi::StartMIDi() {
  started_ = true;
  // When no device answers, device 0 is tried anyway.
  std::int16_t deviceId = 0;
  MidiOut::FindMidiDevice(deviceId);
  MidiOut::OpenMidiOut(deviceId);
  setInstrument(instrument_);
  timer2_->setEnabled(true);
  if (!keySource_) {
    keySource_ = keySources_.createKeyStateSource();
    if (!keySource_) throw KeyboardSourceError("the computer keyboard cannot be read");
    keySource_->setPlayingKeyTest([this](int scanCode) { return PlaysScanCode(scanCode); });
    // With inputs that tell their changes, the poll can rest while nothing is held.
    if (keySource_->tellsChanges() && mouse_.tellsChanges()) {
      keySource_->setChangeListener([this] { timer2_->resumeTicks(); });
      mouse_.addChangeListener(this, [this] { timer2_->resumeTicks(); });
      inputsTellChanges_ = true;
    }
  }
  if (!keySource_->acquire()) throw KeyboardSourceError("the computer keyboard cannot be acquired");
  setEnabledState(true);
}

void MIDi::StopMIDi() {
  started_ = false;
  // Without a keyboard source the output is left open: only a keyboard that
  // got as far as its source closes it.
  if (!keySource_) return;
  try {
    keySource_->unacquire();
    MidiOut::CloseMidiOut();
  } catch (...) {
    // Stopping runs while the window closes; nothing may stop it.
  }
}

// --- striking --------------------------------------------------------------------

void MIDi::drawKey(std::int16_t key, bool pressed) {
  bool& drawn = drawnPressed_[at(key)];
  if (drawn == pressed) return;
  drawn = pressed;
  for (MIDiObserver* o : observers_) o->keyDrawnChanged(key);
}

void MIDi::StrikeKey(std::int16_t& key, bool pressed) {
  if (!validKey(key)) return;
  drawKey(key, pressed);
  if (!pressed) return;  // the note sounds on until Timer4, auto-mute or Mute ends it

  if (KeyPlayed) KeyPlayed(key);
  // The handler may have changed the index; an index off the keyboard has no
  // countdown to start.
  if (!validKey(key)) return;
  if (silencer_) MidiOut::NoteOff(channel_, static_cast<std::int16_t>(NoteNumber(lastStruckKey_)));
  MidiOut::NoteOn(channel_, static_cast<std::int16_t>(NoteNumber(key)), intensity_);
  releaseCountdown_[at(key)] = kReleaseTicks;
  startSoundedNoteCountdown(channel_, NoteNumber(key));
  lastStruckKey_ = key;
}

void MIDi::startSoundedNoteCountdown(int channel, int note) {
  if (channel < 0 || channel > 15 || note < 0 || note > 127) return;  // nothing was sent
  std::int16_t& count = soundedNoteCountdown_[at(channel * 128 + note)];
  if (count == kIdle) ++soundedNotesCounting_;
  count = kReleaseTicks;
}

void MIDi::Play(std::int16_t Index, std::int16_t nTime) {
  Index = clampTo<std::int16_t>(Index, 0, kKeyCount - 1);
  if (nTime < 0) nTime = 0;
  timer3_->setEnabled(true);
  playCountdown_[at(Index)] = nTime;
  mouseReleased_ = true;
  StrikeKey(Index, true);
}

void MIDi::Mute() {
  for (int k = 0; k < kKeyCount; ++k)
    MidiOut::NoteOff(channel_, static_cast<std::int16_t>(NoteNumber(k)));
  // Notes sounded before a change of Tone, Pitch or Channel lie outside the
  // 65 above; with a note length of 0 nothing else would ever end them.
  if (soundedNotesCounting_ == 0) return;
  for (int slot = 0; slot < 16 * 128; ++slot)
    if (soundedNoteCountdown_[at(slot)] != kIdle)
      MidiOut::NoteOffIfSounding(static_cast<std::int16_t>(slot / 128), static_cast<std::int16_t>(slot % 128));
}

void MIDi::keyReleaseTick() {
  // Runs on exactly as long as some key still had more than one tick to go.
  timer3_->setEnabled(false);
  for (std::int16_t k = 0; k < kKeyCount; ++k) {
    std::int16_t& count = playCountdown_[at(k)];
    if (count > 1) {
      --count;
      timer3_->setEnabled(true);
    } else {
      if (count != kIdle) {
        std::int16_t key = k;
        StrikeKey(key, false);
      }
      count = kIdle;
    }
  }
}

void MIDi::noteReleaseTick() {
  // An idle key silences whatever sounds on its note number now, so a note
  // left over from before a change of Tone or Pitch still ends. Only notes
  // that sound get a note-off: an idle keyboard sends nothing.
  for (int k = 0; k < kKeyCount; ++k) {
    std::int16_t& count = releaseCountdown_[at(k)];
    if (count > 0)
      --count;
    else
      MidiOut::NoteOffIfSounding(channel_, static_cast<std::int16_t>(NoteNumber(k)));
  }
  releaseSoundedNotes();
}

void MIDi::releaseSoundedNotes() {
  // Mostly finds its note ended already by the loop above; it only speaks
  // for a note whose key now maps elsewhere.
  if (soundedNotesCounting_ == 0) return;
  for (int slot = 0; slot < 16 * 128; ++slot) {
    std::int16_t& count = soundedNoteCountdown_[at(slot)];
    if (count > 0) {
      --count;
    } else if (count == 0) {
      MidiOut::NoteOffIfSounding(static_cast<std::int16_t>(slot / 128), static_cast<std::int16_t>(slot % 128));
      count = kIdle;
      --soundedNotesCounting_;
    }
  }
}

// --- computer keyboard -----------------------------------------------------------------

void MIDi::pollTick() {
  // The repaints of the keys struck here are only scheduled, never run from
  // inside the tick; should a handler still run pending events, a nested tick
  // must not hand the same change on a second time.
  if (polling_) return;
  polling_ = true;
  const bool read = keySource_ && keySource_->read(keyState_);
  if (read) {
    for (int c = 0; c < 256; ++c) {
      const bool pressed = keyState_[at(c)] != 0;
      if (pressed == previousKeyState_[at(c)]) continue;
      HandleScanCode(static_cast<std::int16_t>(c), pressed);
      previousKeyState_[at(c)] = pressed;
      keysDown_ += pressed ? 1 : -1;
    }
  }
  mouseReleased_ = !mouse_.leftButtonDown();
  polling_ = false;
  // Nothing held: until a key or button changes (which wakes the poll on
  // its own rhythm), every tick would find what this one found. Skipping
  // them keeps an idle program from waking 200 times a second per keyboard.
  if (read && inputsTellChanges_ && keysDown_ == 0 && mouseReleased_) timer2_->suspendTicks();
}

void MIDi::HandleScanCode(std::int16_t scanCode, bool pressed) {
  if (scanCode == kSpaceBarScanCode) Mute();
  const int key = keyIndexForScanCode(scanCode);
  if (key == kNoKey) return;
  if (!blockPlays(keyBoardBlock_, scanCode)) return;
  std::int16_t index = static_cast<std::int16_t>(key);
  StrikeKey(index, pressed);
}

bool MIDi::PlaysScanCode(int scanCode) const {
  if (!started_ || !keySource_ || !timer2_->isEnabled()) return false;
  if (scanCode == kSpaceBarScanCode) return true;
  return keyIndexForScanCode(scanCode) != kNoKey && blockPlays(keyBoardBlock_, scanCode);
}

// --- mouse -------------------------------------------------------------------------------

void MIDi::DragOver(std::int16_t key, DragState state) {
  if (!enabled_ || !validKey(key)) return;
  // Compared with the key struck last by any input, so a held button never
  // strikes that key again; a poll that saw the button up (or a Play) lets
  // the next press strike it anew.
  if (key != lastStruckKey_ || mouseReleased_) {
    StrikeKey(key, true);
    lastDraggedKey_ = key;
    mouseReleased_ = false;
  }
  if (lastDraggedKey_ != key || state == DragState::Leave) {
    std::int16_t dragged = lastDraggedKey_;
    StrikeKey(dragged, false);
  }
}

void MIDi::DragDrop(std::int16_t key) {
  if (!enabled_ || !validKey(key)) return;
  StrikeKey(key, false);
}

// --- views -------------------------------------------------------------------------------

bool MIDi::Timer2Enabled() const { return timer2_->isEnabled(); }
bool MIDi::Timer3Enabled() const { return timer3_->isEnabled(); }
bool MIDi::Timer4Enabled() const { return timer4_->isEnabled() && timer4_->interval() > 0; }

void MIDi::addObserver(MIDiObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void MIDi::removeObserver(MIDiObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace keyboard
