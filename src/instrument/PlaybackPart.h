// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playing a song file (the working file or any song path) through the
// instrument, stopping it, and the lock that keeps the song's setting
// records from the panel. While it plays the keyboards wait and the mode is
// Playing; its notes strike the active keyboard as a key press does, and its
// setting records go to the panel.
//
// A second kind of playback (a MIDI file) is a part beside this one, of the
// same shape: made from the same timers, Keyboards and ModeKeeper, it has a
// player and a timer of its own, strikes the active keyboard with
// PianoKeyboard::playKey, holds the instrument through a PlaybackHold of its
// own as this part does, and answers playing() and stop(). The instrument
// then asks both parts in playbackRunning() (which the recording and the
// buttons' lock see) and sends the stop button to both.
#include <QString>
#include <memory>

#include "instrument/Keyboards.h"
#include "instrument/PlaybackHold.h"
#include "song/Player.h"

namespace platform {
class Timer;
class TimerFactory;
}  // namespace platform

namespace instrument {

class ModeKeeper;
class PanelPart;
class SongLibrary;

class PlaybackPart : private song::PlaybackTarget {
 public:
  PlaybackPart(platform::TimerFactory& timers, Keyboards keyboards, PanelPart& panel, ModeKeeper& modes,
               const SongLibrary& library);
  ~PlaybackPart() override;

  // The play button: the working file plays (made empty when missing). A
  // working file that can be neither opened nor created leaves everything as it was.
  void playSong();
  // Any song plays as the working file does, with the panel following its
  // settings; false, with nothing changed, when it cannot be opened.
  bool playSongFile(const QString& path);
  bool playing() const { return player_->playing(); }
  void stop();
  // The lock keeps the song's setting records from the panel.
  void toggleLock();
  bool locked() const { return player_->locked(); }
  const song::Player& player() const { return *player_; }

 private:
  bool begin(const QString& path, bool createIfMissing);

  // What the player does to the instrument.
  void switchKeyboard(std::int16_t keyboard) override;
  bool applySetting(const song::SongRecord& record) override;
  void playNote(std::int16_t key, std::int16_t holdTicks) override;
  void playbackEnded() override { hold_.end(); }

  Keyboards keyboards_;
  PanelPart& panel_;
  ModeKeeper& modes_;
  PlaybackHold hold_;
  const SongLibrary& library_;
  std::unique_ptr<platform::Timer> timer_;  // 10 ms: the player engine
  std::unique_ptr<song::Player> player_;
};

}  // namespace instrument
