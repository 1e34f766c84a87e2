// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one MIDI output connection, whose note events every
// keyboard's handler hands on, and the requests that turn into messages on
// it. Failures are dropped: a keyboard plays on whether or not its notes
// reach anything.
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "midi/Message.h"

namespace midi {

class MidiOutputSystem;

class MidiOutput {
 public:
  // Sends through `system`, which outlives the output.
  explicit MidiOutput(MidiOutputSystem& system) : system_(system) {}
  MidiOutput(const MidiOutput&) = delete;
  MidiOutput& operator=(const MidiOutput&) = delete;

  MidiOutputSystem& system() { return system_; }
  // The open handle, 0 when nothing is open.
  std::uint32_t handle() const { return handle_; }

  // The default output (kDefaultOutput) when it answers, else the first port
  // that does, by name; none when nothing answers.
  std::optional<std::string> findOutput();
  // Closes what is open, then opens the port named `port` (or the default
  // output). True when something is open.
  bool open(const std::string& port);
  void close();
  // Every note still sounding gets its note-off.
  void releaseSounding();
  // As the program ends: every note still sounding gets its note-off, a
  // sustain pedal left down is let up, every channel used on this output
  // gets All Notes Off (controller 123), and then the output closes. A
  // listener that missed a note-off still falls silent.
  void silenceAndClose();
  // A change of output by choice: every note still sounding gets its
  // note-off on the old output before it closes and the new one opens.
  bool switchTo(const std::string& port);
  // The output went away: it is closed, and the notes that sounded there
  // are forgotten (no note-off is owed to an output that is gone).
  void forget();

  void noteOn(std::int16_t channel, std::int16_t note, std::int16_t velocity);
  void noteOff(std::int16_t channel, std::int16_t note);
  void controlChange(std::int16_t channel, std::int16_t controller, std::int16_t value);
  // Bank select, then the program change.
  void selectProgram(std::int16_t channel, std::int16_t bank, std::int16_t program);
  // Any message, as it is; one whose first data byte is 128 or more is not
  // sent. The requests above check their numbers before they make one.
  void send(const Message& message);

  // The note-off of the release timer: sent only while that note is sounding on
  // that channel (a note-on above velocity 0 went out and no note-off since).
  // A silent program thus sends nothing, however many keys are idle.
  void noteOffIfSounding(std::int16_t channel, std::int16_t note);
  bool isSounding(std::int16_t channel, std::int16_t note) const;
  bool anySounding() const { return sounding_.any(); }
  // `started` runs after every note-on that starts a note, whoever sent it
  // (the keyboards' release timers rest while nothing sounds).
  void addNoteStartListener(const void* owner, std::function<void()> started);
  void removeNoteStartListeners(const void* owner);
  // Every message sent goes to `copy` too, whether or not the output took it
  // (playing together: see PeerCopy). None: no copy.
  void setCopy(std::function<void(const Message&)> copy) { copy_ = std::move(copy); }

 private:
  void track(const Message& message);
  // A note or controller number of 128 or more is not sent (note numbers
  // above the MIDI range, from the highest transpose and base note).
  void sendChecked(const Message& message, std::int16_t data1);

  MidiOutputSystem& system_;
  std::uint32_t handle_ = 0;
  // Notes sounding on the open output, by channel and note number.
  std::bitset<16 * 128> sounding_;
  // Channels a message went out on, and those whose sustain pedal is down.
  std::bitset<16> channelsUsed_;
  std::bitset<16> sustained_;
  std::vector<std::pair<const void*, std::function<void()>>> noteStartListeners_;
  std::function<void(const Message&)> copy_;
};

}  // namespace midi
