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
//
// With "Wait for me" the file is practised: it plays until the next note (or
// chord) of the hands practised, and its clock stands still there, every part
// waiting, the keys lit, until the player strikes them (Practice judges the
// strikes). The hands practised are the player's to sound: their notes on the
// keys are not sent. The tempo (50 to 150 %) paces playing and practising.
#include <QCoreApplication>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "instrument/FileClock.h"
#include "instrument/Keyboards.h"
#include "instrument/PlaybackHold.h"
#include "instrument/Practice.h"
#include "instrument/PracticeResult.h"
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

// Which hands "Wait for me" waits for: the left is the part the lower keyboard
// shows, the right the upper keyboard's.
enum class PractisedHands { Left, Right, Both };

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

  // ---- Practising ----
  // On: the file waits for the player at each note of the hands practised,
  // from the next one on (and from its start when it plays); off: it plays on.
  void setWaitForMe(bool on);
  bool waitForMe() const { return waitForMe_; }
  void setPractisedHands(PractisedHands hands);
  PractisedHands practisedHands() const { return hands_; }
  // 50 to 150 (clamped): the file's moments come at 100 / percent of their
  // time, at once if it plays.
  void setTempoPercent(int percent);
  int tempoPercent() const { return clock_.percent(); }
  // It plays with "Wait for me" on; waiting: the file stands still at keys lit for the player.
  bool practising() const { return practising_; }
  bool waitingForThePlayer() const { return practice_.waiting(); }
  // The counts of the practice going on, its time so far.
  PracticeResult practiceSoFar() const;
  // Every key struck on the lower or upper keyboard, whatever struck it.
  void keyStruck(bool upper, std::int16_t key);
  // The last practice that reached the file's end; none once it plays again or closes.
  const std::optional<PracticeResult>& practiceResult() const { return result_; }
  // Runs when a practice reaches the file's end, its result there.
  void setPracticeEnded(std::function<void()> ended) { practiceEnded_ = std::move(ended); }

 private:
  void tick();
  void send(const midifile::ChannelEvent& event);
  void light(const midifile::ChannelEvent& event);
  // Stops; at the file's end a practice has its result.
  void end(bool atTheFilesEnd);
  void startPractice();
  std::array<bool, 2> sidesPractised() const;
  // Where `event` is a note the player is to strike: its keyboard and key.
  std::optional<AwaitedKey> awaitedKeyOf(const midifile::ChannelEvent& event) const;
  // The keys of the notes the player is to strike at the moment of the event `first`.
  std::vector<AwaitedKey> chordFrom(std::size_t first) const;
  // A choice changed while the file waits: it waits anew by the new choice.
  void waitAnew();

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
  FileClock clock_;
  std::size_t next_ = 0;                // the next event of the file to send
  std::int64_t momentLooked_ = -1;      // the last moment whose notes were looked at for a wait
  Practice practice_;
  bool waitForMe_ = false;
  PractisedHands hands_ = PractisedHands::Both;
  bool practising_ = false;
  std::int64_t practiceStart_ = 0;  // on the timers' clock
  std::optional<PracticeResult> result_;
  std::function<void()> practiceEnded_;
  // Note-ons left to the player, by channel and note: their note-offs are not sent either.
  std::array<std::uint8_t, 16 * 128> withheld_{};
  // How many of the file's notes light each key now, per keyboard (lower, upper).
  std::array<std::array<int, 65>, 2> lit_{};
  std::array<bool, 16> channelsUsed_{};
  std::vector<bool> muted_;  // per part
};

}  // namespace instrument
