// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Playing a Standard MIDI File through the instrument: a playback beside
// PlaybackPart, of the same shape. Every channel message of the file goes to
// the shared output at its moment, whatever its channel (programs, drums,
// controllers, pitch bend as the file has them); the two shown parts light
// their keyboards' keys where their notes lie (a note off the 65 keys sounds
// and lights nothing). While it plays the instrument is held as for a song
// (PlaybackHold); at its end or stop every note it sounded is ended, the
// controllers of its channels are reset and both keyboards choose their own
// instruments again.
#include <QCoreApplication>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "instrument/Keyboards.h"
#include "instrument/PlaybackHold.h"
#include "instrument/SongOfMidiFile.h"
#include "midifile/MidiFile.h"
#include "midifile/MidiFileError.h"
#include "midifile/Parts.h"

namespace midi {
class MidiOutput;
}
namespace platform {
class Timer;
class TimerFactory;
}  // namespace platform

namespace instrument {

class ModeKeeper;
class PanelPart;

class MidiFilePart {
  Q_DECLARE_TR_FUNCTIONS(MidiFilePart)

 public:
  MidiFilePart(platform::TimerFactory& timers, midi::MidiOutput& output, Keyboards keyboards, PanelPart& panel,
               ModeKeeper& modes);
  ~MidiFilePart();

  // Reads the file at `path`; it becomes the file shown and played, its
  // default parts on the keyboards. A file that cannot be read changes
  // nothing and comes back as the problem.
  std::optional<midifile::MidiFileError> open(const QString& path);
  // No file is open any more (a song was opened or recorded); it stops first.
  void close();
  bool isOpen() const { return file_.has_value(); }
  const QString& title() const { return title_; }
  // The path it was opened from.
  const QString& path() const { return path_; }
  const std::vector<midifile::Part>& parts() const { return parts_; }
  const ShownParts& shown() const { return shown_; }
  // The name a part is shown by: its track's name, else its track's number
  // (and its channel's, where the track holds several).
  static QString partName(const midifile::Part& part);
  // The shown parts' names, the lower keyboard's first, as the display shows them.
  QString shownPartNames() const;

  // The player's choice: `part` (an index into the parts, -1 for none)
  // shown on the lower or upper keyboard, at its octave; while it plays the
  // keys lit for the part shown before go dark.
  void showOnKeyboard(bool upper, int part);
  // A muted part's notes are not sent (its keys still light: the player plays
  // them); its other messages are, and a note sounding when it is muted ends
  // with its note-off.
  void setMuted(int part, bool muted);
  bool muted(int part) const { return muted_.at(std::size_t(part)); }

  // The two shown parts as a song, as `tastiva --import-midi` writes it. Only while a file is open.
  SongOfMidiFile asSong() const { return songOfMidiFile(*file_, parts_, shown_, title_); }

  // From its start. Unless `keepPanel` (the lock), each keyboard's octave
  // becomes its part's. Nothing when no file is open.
  void play(bool keepPanel);
  bool playing() const { return playing_; }
  void stop();

 private:
  void tick();
  void send(const midifile::ChannelEvent& event);
  void light(const midifile::ChannelEvent& event);
  void end();

  platform::TimerFactory& timers_;
  midi::MidiOutput& output_;
  Keyboards keyboards_;
  PanelPart& panel_;
  PlaybackHold hold_;
  std::unique_ptr<platform::Timer> timer_;  // 1 ms: rests until the next event's moment where it can
  std::optional<midifile::MidiFile> file_;
  std::vector<midifile::Part> parts_;
  ShownParts shown_;
  QString title_;
  QString path_;
  bool playing_ = false;
  std::int64_t startMicroseconds_ = 0;  // on the timers' clock
  std::size_t next_ = 0;                // the next event of the file to send
  // How many of the file's notes light each key now, per keyboard (lower, upper).
  std::array<std::array<int, 65>, 2> lit_{};
  std::array<bool, 16> channelsUsed_{};
  std::vector<bool> muted_;  // per part
};

}  // namespace instrument
