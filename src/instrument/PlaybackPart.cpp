// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/PlaybackPart.h"

#include "instrument/ModeKeeper.h"
#include "instrument/PanelPart.h"
#include "instrument/SongLibrary.h"
#include "platform/Timer.h"

namespace instrument {

// Plays a song file on the instrument: the player reads the song on its own timer's ticks and
// calls back through the PlaybackTarget overrides. Those strike the active keyboard, switch it or
// hand setting records to the panel. A successful start takes the hold, and stop() or
// playbackEnded() gives it back.
PlaybackPart::PlaybackPart(platform::TimerFactory& timers, Keyboards keyboards, PanelPart& panel, ModeKeeper& modes,
                           const SongLibrary& library)
    : keyboards_(keyboards), panel_(panel), modes_(modes), hold_(keyboards, modes), library_(library) {
  timer_ = timers.createTimer(10);
  timer_->setTickHandler([this] { player_->tick(); });
  // The base is private, so the cast has to be made here: make_unique could not convert to it.
  player_ = std::make_unique<song::Player>(*timer_, static_cast<song::PlaybackTarget&>(*this));
}

PlaybackPart::~PlaybackPart() = default;

void PlaybackPart::playSong() { begin(library_.workingFile(), /*createIfMissing=*/true); }

bool PlaybackPart::playSongFile(const QString& path) { return begin(path, /*createIfMissing=*/false); }

bool PlaybackPart::begin(const QString& path, bool createIfMissing) {
  // The hold waits for a successful start: taken earlier, a failure would leave the keyboards
  // disabled.
  if (!player_->start(path, createIfMissing)) return false;
  hold_.begin();
  return true;
}

void PlaybackPart::stop() {
  player_->stop();
  hold_.end();
}

void PlaybackPart::toggleLock() {
  player_->setLocked(!player_->locked());
  modes_.showButtons();
}

void PlaybackPart::switchKeyboard(std::int16_t keyboard) {
  // A keyboard id that is neither Lower nor Upper leaves the active keyboard unchanged.
  if (keyboard == std::int16_t(song::KeyboardId::Lower)) keyboards_.active = &keyboards_.lower;
  if (keyboard == std::int16_t(song::KeyboardId::Upper)) keyboards_.active = &keyboards_.upper;
}

bool PlaybackPart::applySetting(const song::SongRecord& record) { return panel_.applySongSetting(record); }

void PlaybackPart::playNote(std::int16_t key, std::int16_t holdTicks) { keyboards_.active->playKey(key, holdTicks); }

}  // namespace instrument
