// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a view of the instrument redraws on. Each call follows a change of
// the state it names; a view reads the new state from the instrument.

#include "instrument/Controls.h"

namespace instrument {

enum class SongFileAction { Save, Open };

// What runs for a while once started, each told when it starts and ends.
enum class Activity { Recording, Playback, RandomPlayer };

class InstrumentObserver {
 public:
  virtual ~InstrumentObserver() = default;
  // Enabled or lit: the button shows the instrument's state of it anew.
  virtual void buttonChanged(Button) {}
  // A list choice or a knob's place.
  virtual void panelChanged() {}
  virtual void songNamesChanged() {}
  // The song-name prompt came up or went away.
  virtual void songNamePromptChanged() {}
  // A choice in the panel is made: the keys should have the focus again.
  virtual void panelChoiceMade() {}
  // A recording (from the song's names confirmed on), a playback or the
  // random player started or ended.
  virtual void activityChanged(Activity, bool running) { (void)running; }
  // A practice of the MIDI file reached its end: MidiFilePart::practiceResult says how it went.
  virtual void practiceEnded() {}
  virtual void closeRequested() {}
  // The save or open button was clicked: the view asks for the path and
  // calls Instrument::saveSong or openSong with it.
  virtual void songPathWanted(SongFileAction) {}
};

}  // namespace instrument
