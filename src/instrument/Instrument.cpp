// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/Instrument.h"

#include "instrument/InstrumentObserver.h"
#include "instrument/KeyboardToOutput.h"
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

Instrument::Instrument(InstrumentServices services)
    : services_(std::move(services)), keyRouter_(*services_.keys), library_(services_.dataFolder) {
  setObserver(nullptr);
  makeKeyboards();
  makeParts();
  // The panel first shows the upper keyboard; a strike on the lower one
  // makes that active, as a player's first strike would.
  active_ = upper_.get();
  std::int16_t key = 24;
  onKeyStruck(*lower_, *upper_, key);

  lower_->start();
  upper_->start();
  // It rests until a recording wants its ticks.
  tickTimer_->setEnabled(true);
  tickTimer_->suspendTicks();
}

void Instrument::makeKeyboards() {
  auto makeKeyboard = [this](const char* name) {
    return std::make_unique<PianoKeyboard>(name, *services_.timers, keyRouter_, *services_.mouse);
  };
  lower_ = makeKeyboard("lower");
  upper_ = makeKeyboard("upper");
  lowerSound_ = std::make_unique<KeyboardToOutput>(*lower_, *services_.output);
  upperSound_ = std::make_unique<KeyboardToOutput>(*upper_, *services_.output);
  // The keyboards come up with their stored values (starting their release timers).
  lower_->loadProperties(lowerKeyboardStoredValues());
  upper_->loadProperties(upperKeyboardStoredValues());
  lower_->setKeyStruckHandler([this](std::int16_t& key) { onKeyStruck(*lower_, *upper_, key); });
  upper_->setKeyStruckHandler([this](std::int16_t& key) { onKeyStruck(*upper_, *lower_, key); });
}

void Instrument::makeParts() {
  // Timers due at the same time tick in the order they were made: the
  // recorder's, then the player's, then the random player's.
  tickTimer_ = services_.timers->createTimer(10);
  tickTimer_->setTickHandler([this] { recorderTick(); });
  modes_ = std::make_unique<ModeKeeper>(
      observer_, [this] { return Switches{playback_->locked(), panel_->state().autoMute}; });
  panel_ = std::make_unique<PanelPart>(keyboards(), observer_, *modes_);
  playback_ = std::make_unique<PlaybackPart>(*services_.timers, keyboards(), *panel_, *modes_, library_);
  midiFile_ = std::make_unique<MidiFilePart>(*services_.timers, *services_.output, keyboards(), *panel_, *modes_);
  // The display shows the practice's result where the file's title was (the
  // wider line), until it plays again.
  midiFile_->setPracticeEnded([this] {
    recording_->setSongNames({practiceResultLine(*midiFile_->practiceResult()), midiFile_->shownPartNames()});
    observer_->practiceEnded();
  });
  randomPlayer_ = std::make_unique<RandomPlayer>(
      *services_.timers, services_.random, services_.timeOfDay,
      [this](std::int16_t key, std::int16_t holdTicks) { active_->playKey(key, holdTicks); });
  recording_ = std::make_unique<RecordingPart>(
      RecordingServices{tickTimer_.get(), services_.timers, services_.beep, services_.tell,
                        [this] { return playbackRunning(); }},
      keyboards(), *panel_, *modes_, library_, observer_);
}

Instrument::~Instrument() = default;

void Instrument::setObserver(InstrumentObserver* observer) {
  // Without a view, changes go to one that draws nothing.
  static InstrumentObserver nobody;
  observer_ = observer ? observer : &nobody;
}

void Instrument::shutDown() {
  lower_->stop();
  upper_->stop();
}

void Instrument::outputReopened() {
  lower_->setInstrument(lower_->instrument());
  upper_->setInstrument(upper_->instrument());
}

void Instrument::clickButton(Button button) {
  switch (button) {
    case Button::Close: observer_->closeRequested(); break;
    case Button::Record:
      recording_->toggle();
      // What is recorded becomes the song the play button plays.
      if (modes_->mode() != Mode::Idle && !midiFile_->playing()) midiFile_->close();
      break;
    case Button::Play:
      if (midiFile_->isOpen()) {
        const bool resultShown = midiFile_->practiceResult().has_value();
        midiFile_->play(playback_->locked());
        if (resultShown) recording_->setSongNames({midiFile_->title(), midiFile_->shownPartNames()});
      } else
        playback_->playSong();
      break;
    case Button::Save: observer_->songPathWanted(SongFileAction::Save); break;
    case Button::Open: observer_->songPathWanted(SongFileAction::Open); break;
    case Button::KeyNames: panel_->toggleKeyNames(); break;
    case Button::AutoMute: panel_->toggleAutoMute(); break;
    case Button::Stop: stop(); break;
    case Button::Lock: playback_->toggleLock(); break;
    case Button::Random:
      randomPlayer_->toggle();
      observer_->activityChanged(Activity::RandomPlayer, randomPlayer_->isOn());
      break;
  }
}

bool Instrument::playbackRunning() const { return playback_->playing() || midiFile_->playing(); }

void Instrument::stop() {
  if (recording_->isOn())
    recording_->stop();
  else {
    playback_->stop();
    midiFile_->stop();
  }
}

void Instrument::recorderTick() {
  recording_->tick();
  // Only a recording needs the ticks (those left out meanwhile still count
  // when it starts): otherwise the timer rests and the idle program wakes
  // only for the clock's seconds.
  if (!recording_->isOn()) tickTimer_->suspendTicks();
}

// Which keyboard is active: the one last played. A strike on the other one
// makes it active and brings the panel in line with it.
void Instrument::onKeyStruck(PianoKeyboard& struck, PianoKeyboard& other, std::int16_t& key) {
  if (recording_->awaitsFirstNote() || active_ != &struck) {
    active_ = &struck;
    recording_->recordKeyboardSwitch(keyboards().idOf(struck));
    // The panel shows the other keyboard's settings until now.
    panel_->follow(other, struck);
  }
  recording_->recordNote(key);
  midiFile_->keyStruck(&struck == upper_.get(), key);
}

}  // namespace instrument
