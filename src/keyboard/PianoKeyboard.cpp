// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyboard/PianoKeyboard.h"

#include <algorithm>
#include <utility>

#include "keyboard/KeyRouter.h"
#include "platform/MouseButtonEvents.h"
#include "platform/PropertyBag.h"
#include "platform/Timer.h"

namespace keyboard {
namespace {

constexpr bool kDefaultEnabled = true;
constexpr bool kDefaultAutoMute = false;
constexpr std::int16_t kDefaultReleaseStepMs = 100;
constexpr bool kDefaultShowKeyNames = true;
constexpr std::int16_t kDefaultChannel = 0;
constexpr std::int32_t kDefaultTranspose = 0;
constexpr std::int16_t kDefaultInstrument = 0;
constexpr std::int16_t kDefaultBaseNote = 36;
constexpr std::int16_t kDefaultVelocity = 127;
constexpr ComputerKeyBlock kDefaultComputerKeyBlock = ComputerKeyBlock::Both;

constexpr std::int16_t kPedals[] = {64, 66, 67};  // sustain, sostenuto, soft
constexpr std::int16_t kAllNotesOff = 123;

bool validKey(int key) { return key >= 0 && key < kKeyCount; }

std::size_t at(int key) { return static_cast<std::size_t>(key); }

template <typename T>
T clampTo(T value, T low, T high) {
  return std::clamp(value, low, high);
}

// The handler of a keyboard that has none: nothing sounds.
class NoNotes final : public NoteHandler {
 public:
  void noteOn(std::int16_t, std::int16_t, std::int16_t) override {}
  void noteOff(std::int16_t, std::int16_t) override {}
  void noteOffIfSounding(std::int16_t, std::int16_t) override {}
  void controlChange(std::int16_t, std::int16_t, std::int16_t) override {}
  void programChange(std::int16_t, std::int16_t) override {}
  bool anySounding() const override { return false; }
};

NoNotes noNotes;

}  // namespace

PianoKeyboard::PianoKeyboard(QString name, platform::TimerFactory& timers, KeyRouter& keys,
                             platform::MouseButtonEvents& mouse)
    : name_(std::move(name)),
      notes_(&noNotes),
      keys_(keys),
      mouse_(mouse),
      pollTimer_(timers.createTimer(5)),
      keyReleaseTimer_(timers.createTimer(10)),
      noteReleaseTimer_(timers.createTimer(kDefaultReleaseStepMs)) {
  soundedNoteCountdown_.fill(kNoCountdown);
  pollTimer_->setTickHandler([this] { pollTick(); });
  keyReleaseTimer_->setTickHandler([this] { keyReleaseTick(); });
  noteReleaseTimer_->setTickHandler([this] { noteReleaseTick(); });
}

PianoKeyboard::~PianoKeyboard() {
  mouse_.removeListeners(this);
  stop();
}

void PianoKeyboard::setNoteHandler(NoteHandler* handler) { notes_ = handler ? handler : &noNotes; }

void PianoKeyboard::noteStarted() { noteReleaseTimer_->resumeTicks(); }

// --- properties --------------------------------------------------------------

void PianoKeyboard::setEnabled(bool enabled) {
  setEnabledState(enabled);
  if (started_) pollTimer_->setEnabled(enabled);
}

void PianoKeyboard::setEnabledState(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  for (PianoKeyboardObserver* o : observers_) o->enabledChanged(enabled);
}

void PianoKeyboard::setShowKeyNames(bool shown) {
  showKeyNames_ = shown;
  setKeyNamesVisible(shown);
}

void PianoKeyboard::setKeyNamesVisible(bool shown) {
  if (shown == keyNamesVisible_) return;
  keyNamesVisible_ = shown;
  for (PianoKeyboardObserver* o : observers_) o->keyNamesVisibilityChanged(shown);
}

void PianoKeyboard::setComputerKeyBlock(ComputerKeyBlock block) {
  computerKeyBlock_ = ComputerKeyBlock(clampTo<std::int32_t>(std::int32_t(block), 0, 3));
}

void PianoKeyboard::setVelocity(std::int16_t velocity) {
  velocity_ = clampTo<std::int16_t>(velocity, 0, 127);
}

void PianoKeyboard::setTranspose(std::int32_t semitones) { transpose_ = clampTo<std::int32_t>(semitones, 0, 11); }

std::int16_t PianoKeyboard::releaseStepMs() const { return static_cast<std::int16_t>(noteReleaseTimer_->interval()); }

void PianoKeyboard::setReleaseStepMs(std::int16_t milliseconds) {
  // A timer cannot run backwards; a negative length is taken as 0, which
  // stops the release ticks just as 0 does.
  noteReleaseTimer_->setInterval(std::max<int>(milliseconds, 0));
}

void PianoKeyboard::setChannel(std::int16_t channel) { channel_ = clampTo<std::int16_t>(channel, 0, 15); }

void PianoKeyboard::setBaseNote(std::int16_t note) { baseNote_ = clampTo<std::int16_t>(note, 0, 63); }

void PianoKeyboard::setInstrument(std::int16_t program) {
  instrument_ = clampTo<std::int16_t>(program, 0, 127);
  // Only a started keyboard sends it: the stored values loaded before start
  // send nothing, and start sends the program chosen then.
  if (started_) notes_->programChange(channel_, instrument_);
}

// --- stored values -------------------------------------------------------------

void PianoKeyboard::resetProperties() {
  channel_ = kDefaultChannel;
  instrument_ = kDefaultInstrument;
  baseNote_ = kDefaultBaseNote;
  velocity_ = kDefaultVelocity;
  computerKeyBlock_ = kDefaultComputerKeyBlock;
  autoMute_ = kDefaultAutoMute;
  transpose_ = kDefaultTranspose;
  // The strip keeps the visibility it was created with.
  showKeyNames_ = kDefaultShowKeyNames;
}

void PianoKeyboard::loadProperties(const platform::PropertyBag& bag) {
  autoMute_ = bag.value("AutoMute", kDefaultAutoMute).toBool();
  setEnabledState(bag.value("Enabled", kDefaultEnabled).toBool());
  setReleaseStepMs(static_cast<std::int16_t>(bag.value("ReleaseStepMs", kDefaultReleaseStepMs).toInt()));
  setShowKeyNames(bag.value("ShowKeyNames", kDefaultShowKeyNames).toBool());
  // Stored values are taken as they are: no clamping, no program change
  // (start sends that).
  channel_ = static_cast<std::int16_t>(bag.value("Channel", kDefaultChannel).toInt());
  transpose_ = bag.value("Transpose", kDefaultTranspose).toInt();
  instrument_ = static_cast<std::int16_t>(bag.value("Instrument", kDefaultInstrument).toInt());
  baseNote_ = static_cast<std::int16_t>(bag.value("BaseNote", kDefaultBaseNote).toInt());
  velocity_ = static_cast<std::int16_t>(bag.value("Velocity", kDefaultVelocity).toInt());
  computerKeyBlock_ = ComputerKeyBlock(bag.value("ComputerKeyBlock", std::int32_t(kDefaultComputerKeyBlock)).toInt());
  keyReleaseCountdown_.fill(kNoCountdown);
  keyReleaseTimer_->setEnabled(true);
  noteReleaseTimer_->setEnabled(true);
}

void PianoKeyboard::saveProperties(platform::PropertyBag& bag) const {
  bag.setValue("Enabled", enabled_, kDefaultEnabled);
  bag.setValue("AutoMute", autoMute_, kDefaultAutoMute);
  bag.setValue("ReleaseStepMs", releaseStepMs(), kDefaultReleaseStepMs);
  bag.setValue("ShowKeyNames", showKeyNames_, kDefaultShowKeyNames);
  bag.setValue("Channel", channel_, kDefaultChannel);
  bag.setValue("Transpose", transpose_, kDefaultTranspose);
  bag.setValue("Instrument", instrument_, kDefaultInstrument);
  bag.setValue("BaseNote", baseNote_, kDefaultBaseNote);
  bag.setValue("Velocity", velocity_, kDefaultVelocity);
  bag.setValue("ComputerKeyBlock", std::int32_t(computerKeyBlock_), std::int32_t(kDefaultComputerKeyBlock));
}

// --- life cycle ------------------------------------------------------------------

void PianoKeyboard::start() {
  started_ = true;
  setInstrument(instrument_);
  pollTimer_->setEnabled(true);
  if (!hearsMouse_) {
    hearsMouse_ = true;
    mouse_.addListener(this, [this](bool down) {
      leftButtonDown_ = down;
      pollTimer_->resumeTicks();
    });
  }
  joined_ = keys_.join(*this);
  if (!joined_) throw KeyboardSourceError("the computer keyboard cannot be read");
  setEnabledState(true);
}

void PianoKeyboard::stop() {
  started_ = false;
  if (std::exchange(joined_, false)) keys_.leave(*this);
}

// --- striking --------------------------------------------------------------------

void PianoKeyboard::drawKey(std::int16_t key, bool pressed) {
  bool& drawn = drawnPressed_[at(key)];
  if (drawn == pressed) return;
  drawn = pressed;
  for (PianoKeyboardObserver* o : observers_) o->keyDrawnChanged(key);
}

void PianoKeyboard::releaseKey(std::int16_t key) {
  if (validKey(key)) drawKey(key, false);
}

void PianoKeyboard::showKey(std::int16_t key, bool pressed) {
  if (validKey(key)) drawKey(key, pressed);
}

std::optional<PianoKeyboard::SoundedNote> PianoKeyboard::pressKey(std::int16_t& key) { return pressKey(key, Strike{}); }

std::optional<PianoKeyboard::SoundedNote> PianoKeyboard::pressKey(std::int16_t& key, const Strike& strike) {
  if (!validKey(key)) return std::nullopt;
  drawKey(key, true);
  if (keyStruck_) keyStruck_(key);
  // The handler may have changed the index; an index off the keyboard has no
  // countdown to start.
  if (!validKey(key)) return std::nullopt;
  if (autoMute_) notes_->noteOff(channel_, static_cast<std::int16_t>(noteNumber(lastStruckKey_)));
  const SoundedNote sounded{key, channel_, static_cast<std::int16_t>(noteNumber(key)), heldRound_};
  notes_->noteOn(channel_, sounded.note, strike.velocity.value_or(velocity_));
  lastStruckKey_ = key;
  releasedByCountdown_[at(key)] = !strike.held && strike.releasedByCountdown;
  if (strike.held) {
    ++heldOnKey_[at(key)];
    if (validSlot(channel_, sounded.note)) ++heldOnSlot_[slotOf(channel_, sounded.note)];
    ++heldNotes_;
    return sounded;
  }
  noteReleaseCountdown_[at(key)] = kReleaseTicks;
  noteReleaseTimer_->resumeTicks();  // the countdown runs, whether or not a note went out
  startSoundedNoteCountdown(channel_, noteNumber(key));
  return sounded;
}

void PianoKeyboard::endHeldNote(const SoundedNote& held) {
  if (held.round != heldRound_ || !validKey(held.key) || heldOnKey_[at(held.key)] == 0) return;
  --heldNotes_;
  if (--heldOnKey_[at(held.key)] == 0) releaseKey(held.key);
  if (!validSlot(held.channel, held.note)) return;  // never sent
  if (--heldOnSlot_[slotOf(held.channel, held.note)] == 0) notes_->noteOffIfSounding(held.channel, held.note);
}

void PianoKeyboard::startSoundedNoteCountdown(int channel, int note) {
  if (channel < 0 || channel > 15 || note < 0 || note > 127) return;  // nothing was sent
  std::int16_t& count = soundedNoteCountdown_[at(channel * 128 + note)];
  if (count == kNoCountdown) ++soundedNotesCounting_;
  count = kReleaseTicks;
}

void PianoKeyboard::playKey(std::int16_t key, std::int16_t holdTicks) {
  key = clampTo<std::int16_t>(key, 0, kKeyCount - 1);
  if (holdTicks < 0) holdTicks = 0;
  keyReleaseTimer_->setEnabled(true);
  keyReleaseCountdown_[at(key)] = holdTicks;
  mouseUp_ = true;
  pressKey(key);
}

void PianoKeyboard::allNotesOff() {
  for (int k = 0; k < kKeyCount; ++k)
    notes_->noteOff(channel_, static_cast<std::int16_t>(noteNumber(k)));
  // Notes sounded before a change of transpose, base note or channel lie
  // outside the 65 above; with a note length of 0 nothing else would ever end them.
  for (int slot = 0; soundedNotesCounting_ + heldNotes_ > 0 && slot < 16 * 128; ++slot)
    if (soundedNoteCountdown_[at(slot)] != kNoCountdown || heldOnSlot_[at(slot)] > 0)
      notes_->noteOffIfSounding(static_cast<std::int16_t>(slot / 128), static_cast<std::int16_t>(slot % 128));
  if (heldNotes_ == 0) return;
  // The held presses are over: their keys are drawn released, and their
  // note-offs still to come end nothing.
  heldOnSlot_.fill(0);
  heldNotes_ = 0;
  ++heldRound_;
  for (std::int16_t k = 0; k < kKeyCount; ++k)
    if (std::exchange(heldOnKey_[at(k)], std::int16_t(0)) > 0) releaseKey(k);
}

void PianoKeyboard::panic() {
  allNotesOff();
  for (std::int16_t pedal : kPedals) notes_->controlChange(channel_, pedal, 0);
  notes_->controlChange(channel_, kAllNotesOff, 0);
}

void PianoKeyboard::keyReleaseTick() {
  // Runs on exactly as long as some key still had more than one tick to go.
  keyReleaseTimer_->setEnabled(false);
  for (std::int16_t k = 0; k < kKeyCount; ++k) {
    std::int16_t& count = keyReleaseCountdown_[at(k)];
    if (count > 1) {
      --count;
      keyReleaseTimer_->setEnabled(true);
    } else {
      if (count != kNoCountdown) releaseKey(k);
      count = kNoCountdown;
    }
  }
}

void PianoKeyboard::noteReleaseTick() {
  // An idle key silences whatever sounds on its note number now, so a note
  // left over from before a change of transpose or base note still ends.
  // Only notes that sound get a note-off: an idle keyboard sends nothing.
  bool counting = false;
  for (int k = 0; k < kKeyCount; ++k) {
    std::int16_t& count = noteReleaseCountdown_[at(k)];
    if (count > 0) {
      --count;
      counting = true;
    } else {
      if (std::exchange(releasedByCountdown_[at(k)], false)) releaseKey(static_cast<std::int16_t>(k));
      if (idleKeysSilence_ && !isHeld(channel_, noteNumber(k)))
        notes_->noteOffIfSounding(channel_, static_cast<std::int16_t>(noteNumber(k)));
    }
  }
  releaseSoundedNotes();
  // No countdown left and nothing sounding: every tick would find what this
  // one found until a note starts, which wakes the timer on its own rhythm
  // (so the 11th tick after a strike is the one it always was). An idle
  // program thus does not wake ten times a second per keyboard.
  if (!counting && soundedNotesCounting_ == 0 && !notes_->anySounding()) noteReleaseTimer_->suspendTicks();
}

void PianoKeyboard::releaseSoundedNotes() {
  // Mostly finds its note ended already by the loop above; it only speaks
  // for a note whose key now maps elsewhere.
  if (soundedNotesCounting_ == 0) return;
  for (int slot = 0; slot < 16 * 128; ++slot) {
    std::int16_t& count = soundedNoteCountdown_[at(slot)];
    if (count > 0) {
      --count;
    } else if (count == 0) {
      // A note held by a press since sounds on until that press ends.
      if (heldOnSlot_[at(slot)] == 0)
        notes_->noteOffIfSounding(static_cast<std::int16_t>(slot / 128), static_cast<std::int16_t>(slot % 128));
      count = kNoCountdown;
      --soundedNotesCounting_;
    }
  }
}

// --- computer keyboard -----------------------------------------------------------------

void PianoKeyboard::pollTick() {
  // The keys that went down or up while it did not hear are handed on at
  // the first tick after it hears again (start, enabling).
  keys_.catchUp(*this);
  // The drag strike rule sees the button up from the tick after its release.
  mouseUp_ = !leftButtonDown_;
  // The button up: until it changes (which wakes the poll on its own
  // rhythm), every tick would find what this one found. Skipping them keeps
  // an idle program from waking 200 times a second per keyboard.
  if (joined_ && mouseUp_) pollTimer_->suspendTicks();
}

bool PianoKeyboard::hearsComputerKeys() const { return started_ && joined_ && pollTimer_->isEnabled(); }

// --- mouse -------------------------------------------------------------------------------

void PianoKeyboard::dragOver(std::int16_t key, DragState state) {
  if (!enabled_ || !validKey(key)) return;
  // Compared with the key struck last by any input, so a held button never
  // strikes that key again; a poll that saw the button up (or a playKey) lets
  // the next press strike it anew.
  if (key != lastStruckKey_ || mouseUp_) {
    pressKey(key);
    lastDraggedKey_ = key;
    mouseUp_ = false;
  }
  if (lastDraggedKey_ != key || state == DragState::Leave) {
    releaseKey(lastDraggedKey_);
  }
}

void PianoKeyboard::dropOn(std::int16_t key) {
  if (!enabled_ || !validKey(key)) return;
  releaseKey(key);
}

// --- views -------------------------------------------------------------------------------

bool PianoKeyboard::isPolling() const { return pollTimer_->isEnabled(); }
bool PianoKeyboard::isKeyReleaseTimerOn() const { return keyReleaseTimer_->isEnabled(); }
bool PianoKeyboard::isNoteReleaseTimerOn() const {
  return noteReleaseTimer_->isEnabled() && noteReleaseTimer_->interval() > 0;
}

void PianoKeyboard::addObserver(PianoKeyboardObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void PianoKeyboard::removeObserver(PianoKeyboardObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace keyboard
