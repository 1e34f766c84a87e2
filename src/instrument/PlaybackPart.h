// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playing a song file (the working file or any song path) through the
// instrument, stopping it, and the lock that keeps the song's setting
// records from the panel. While it plays the keyboards wait and the mode is
// Playing; its notes strike the active keyboard as a key press does, and its
// setting records go to the panel.
//
// A second kind of playback (a MIDI file) is a part beside this one, of the
// same shape: made from the same timers, Keyboards, PanelPart and ModeKeeper,
// it has a player and a timer of its own, strikes the active keyboard with
// PianoKeyboard::playKey, and on start and at its end does what begin() and
// ended() do here (the keyboards wait, the mode is Playing, then Idle again).
// The instrument then sends the stop button to both parts and asks both
// whether a playback holds the working file.
#include <QString>
#include <memory>

#include "instrument/Keyboards.h"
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
  void stop();
  void toggleLock();
  const song::Player& player() const { return *player_; }

 private:
  bool begin(const QString& path, bool createIfMissing);
  void ended();

  // What the player does to the instrument.
  void switchKeyboard(std::int16_t keyboard) override;
  bool applySetting(const song::SongRecord& record) override;
  void playNote(std::int16_t key, std::int16_t holdTicks) override;
  void playbackEnded() override { ended(); }

  Keyboards keyboards_;
  PanelPart& panel_;
  ModeKeeper& modes_;
  const SongLibrary& library_;
  std::unique_ptr<platform::Timer> timer_;  // 10 ms: the player engine
  std::unique_ptr<song::Player> player_;
};

}  // namespace instrument
