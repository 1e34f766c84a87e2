// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/Instrument.h"

#include <QCoreApplication>
#include <cmath>
#include <utility>

#include "instrument/InstrumentObserver.h"
#include "platform/PropertyBag.h"
#include "platform/Timer.h"

namespace instrument {
namespace {

// The lower keyboard plays from the main block; the upper one from the
// keypad block, on the second channel, with a piano (program 12) of its own
// and without key names.
platform::PropertyBag lowerKeyboardStoredValues() {
  platform::PropertyBag bag;
  bag.setValue("ComputerKeyBlock", int(keyboard::ComputerKeyBlock::Main), int(keyboard::ComputerKeyBlock::Both));
  return bag;
}

platform::PropertyBag upperKeyboardStoredValues() {
  platform::PropertyBag bag;
  bag.setValue("ComputerKeyBlock", int(keyboard::ComputerKeyBlock::Keypad), int(keyboard::ComputerKeyBlock::Both));
  bag.setValue("Channel", 1, 0);
  bag.setValue("Instrument", 12, 0);
  bag.setValue("ShowKeyNames", false, true);
  return bag;
}

}  // namespace

// Written into the song file's header as they are: an English default is
// ASCII, which the header's code page holds.
QString SongNames::defaultSongName() { return Instrument::tr("Free play"); }
QString SongNames::defaultPerformer() { return Instrument::tr("Anonymous"); }

Instrument::Instrument(InstrumentServices services)
    : services_(std::move(services)), library_(services_.dataFolder) {
  setObserver(nullptr);
  auto makeKeyboard = [this](const char* name) {
    return std::make_unique<PianoKeyboard>(name, *services_.output, *services_.timers, *services_.keySources,
                                           *services_.mouse);
  };
  lower_ = makeKeyboard("lower");
  upper_ = makeKeyboard("upper");
  // The keyboards come up with their stored values (starting their release timers).
  lower_->loadProperties(lowerKeyboardStoredValues());
  upper_->loadProperties(upperKeyboardStoredValues());
  lower_->setKeyStruckHandler([this](std::int16_t& key) { onKeyStruck(*lower_, *upper_, key); });
  upper_->setKeyStruckHandler([this](std::int16_t& key) { onKeyStruck(*upper_, *lower_, key); });

  clockTimer_ = services_.timers->createTimer(10);
  clockTimer_->setTickHandler([this] { clockTick(); });
  playerTimer_ = services_.timers->createTimer(10);
  playerTimer_->setTickHandler([this] { player_->tick(); });
  randomPlayer_ = std::make_unique<RandomPlayer>(
      *services_.timers, services_.random, services_.timeOfDay,
      [this](std::int16_t key, std::int16_t holdTicks) { active_->playKey(key, holdTicks); });
  recorder_ = std::make_unique<song::Recorder>(*clockTimer_, *services_.timers);
  player_ = std::make_unique<song::Player>(*playerTimer_, *this);

  // The panel first shows the upper keyboard; a strike on the lower one
  // makes that active, as a player's first strike would.
  active_ = upper_.get();
  std::int16_t key = 24;
  onKeyStruck(*lower_, *upper_, key);

  lower_->start();
  upper_->start();
  clockTimer_->setEnabled(true);
}

Instrument::~Instrument() = default;

void Instrument::setObserver(InstrumentObserver* observer) {
  // Without a view, changes go to one that draws nothing.
  static InstrumentObserver nobody;
  observer_ = observer ? observer : &nobody;
}

void Instrument::windowShown() {
  selectTranspose(0);
  selectInstrument(0);
}

void Instrument::shutDown() { lower_->stop(); }

void Instrument::outputReopened() {
  lower_->setInstrument(lower_->instrument());
  upper_->setInstrument(upper_->instrument());
}

void Instrument::clickButton(Button button) {
  switch (button) {
    case Button::Close: observer_->closeRequested(); break;
    case Button::Record: toggleRecording(); break;
    case Button::Play: playSong(); break;
    case Button::Save: observer_->songPathWanted(SongFileAction::Save); break;
    case Button::Open: observer_->songPathWanted(SongFileAction::Open); break;
    case Button::KeyNames: toggleKeyNames(); break;
    case Button::AutoMute: toggleAutoMute(); break;
    case Button::Stop: stop(); break;
    case Button::Lock: toggleLock(); break;
    case Button::Random:
      randomPlayer_->toggle();
      observer_->activityChanged(Activity::RandomPlayer, randomPlayer_->isOn());
      break;
  }
}

ButtonState Instrument::buttonState(Button button) const {
  return buttonStateIn(mode_, {player_->locked(), panel_.autoMute}, button);
}

void Instrument::setMode(Mode mode) {
  const bool promptChanged = (mode == Mode::AskingSongName) != (mode_ == Mode::AskingSongName);
  const Mode before = mode_;
  mode_ = mode;
  showButtons();
  // Told once the buttons are back, so that the focus can return to one.
  if (promptChanged) observer_->songNamePromptChanged();
  for (const auto [activeMode, activity] : {std::pair{Mode::Recording, Activity::Recording},
                                            std::pair{Mode::Playing, Activity::Playback}})
    if ((before == activeMode) != (mode == activeMode)) observer_->activityChanged(activity, mode == activeMode);
}

void Instrument::showButtons() {
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    const ButtonState state = buttonState(Button(i));
    if (state == buttonsShown_[i]) continue;
    buttonsShown_[i] = state;
    observer_->buttonChanged(Button(i));
  }
}

void Instrument::appendRecord(const song::RecordBytes& record) {
  if (!isRecording()) return;
  if (!recorder_->appendRecord(record)) recordingFailed();
}

void Instrument::setKeyboardsEnabled(bool enabled) {
  lower_->setEnabled(enabled);
  upper_->setEnabled(enabled);
}

void Instrument::setSongNames(const SongNames& names) {
  songNames_ = names;
  songNamesAreDefaults_ = false;
  observer_->songNamesChanged();
}

void Instrument::languageChanged() {
  if (!songNamesAreDefaults_) return;
  songNames_ = SongNames{};
  observer_->songNamesChanged();
}

void Instrument::clockTick() {
  recorder_->tick();
  const QTime now = QTime::currentTime();
  const int second = now.msecsSinceStartOfDay() / 1000;
  if (second != clockSecond_) {
    clockSecond_ = second;
    observer_->clockSecondChanged(now);
  }
  // Only a recording needs every tick (the tick counter counts those left
  // out): otherwise the timer rests until the clock's next second, keeping
  // its rhythm, and the idle program wakes once a second instead of 100 times.
  if (!recorder_->recording()) {
    const double dayMs = services_.timeOfDay ? services_.timeOfDay() * 1000.0 : now.msecsSinceStartOfDay();
    const auto toNextSecondUs = std::int64_t((1000 - std::fmod(dayMs, 1000.0)) * 1000);
    clockTimer_->suspendTicksUntil(services_.timers->nowMicroseconds() + toNextSecondUs);
  }
}

// Which keyboard is active: the one last played. A strike on the other one
// makes it active and brings the panel in line with it.
void Instrument::onKeyStruck(PianoKeyboard& struck, PianoKeyboard& other, std::int16_t& key) {
  if (recorder_->awaitsFirstNote() || active_ != &struck) {
    active_ = &struck;
    appendRecord(
        song::keyboardSwitchRecord(&struck == lower_.get() ? song::KeyboardId::Lower : song::KeyboardId::Upper));
    // The panel shows the other keyboard's settings until now: only what
    // differs between the two needs to change.
    if (other.instrument() != struck.instrument()) selectInstrument(struck.instrument());
    if (other.velocity() != struck.velocity()) applyVelocity(struck.velocity());
    if (other.baseNote() != struck.baseNote()) applyBaseNote(struck.baseNote());
    if (other.autoMute() != struck.autoMute()) showAutoMute();
    if (other.transpose() != struck.transpose()) selectTranspose(struck.transpose());
  }
  recordNote(key);
}

}  // namespace instrument
