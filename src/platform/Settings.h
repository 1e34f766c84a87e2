// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's settings, each key with its default and its check, kept in
// $XDG_CONFIG_HOME/Tastiva/Tastiva.conf (what QSettings("Tastiva", "Tastiva")
// reads), an INI file. Every read and write goes to the file at once: the
// MIDI services read their settings when they open, on whichever thread, and
// the export reads them without a window. The keys are spelled here alone.
//
// The file is located afresh on each read by default: QSettings itself fixes
// the folder once per process, and tests move $XDG_CONFIG_HOME.
#include <QString>
#include <optional>
#include <string>

#include "platform/Language.h"

namespace platform {

// How an incoming MIDI note plays (midi/velocity, midi/note-length) and
// where pedals and modulation go with a split (midi/split-controllers).
enum class InputVelocity { Played, Fixed };
enum class InputNoteLength { Held, Instrument };
enum class SplitControllers { Both, Lower, Upper };

// ui/contrast: the window's own look, or high contrast for every text.
enum class Contrast { Normal, High };

class Settings {
 public:
  // The program's settings file.
  Settings() = default;
  // Settings kept in `file` instead.
  explicit Settings(QString file) : file_(std::move(file)) {}

  QString filePath() const;

  // ui/language: "zh", "en" or "auto"; anything else is automatic.
  LanguageChoice language() const;
  void setLanguage(LanguageChoice choice) const;

  // midi/output: the port to play through; empty for the built-in
  // synthesizer, kOwnPortChoice for the own port.
  std::string midiOutput() const;
  void setMidiOutput(const std::string& port) const;
  // midi/input: the source the own input connects to; empty for none.
  std::string midiInput() const;
  void setMidiInput(const std::string& source) const;
  // midi/split: incoming notes below it play the lower keyboard; none (or
  // not a whole number) plays the active keyboard.
  std::optional<int> splitNote() const;
  void setSplitNote(std::optional<int> note) const;
  // midi/velocity: "played" (the note's own, scaled by the volume knob) or
  // "fixed" (the knob's); anything else is "played".
  InputVelocity inputVelocity() const;
  void setInputVelocity(InputVelocity velocity) const;
  // midi/note-length: "held" (until the note-off) or "instrument" (the
  // release countdown, as a computer key's); anything else is "held".
  InputNoteLength inputNoteLength() const;
  void setInputNoteLength(InputNoteLength length) const;
  // midi/split-controllers: "both", "lower" or "upper" side's channel gets
  // the pedals and modulation with a split; anything else is "both".
  SplitControllers splitControllers() const;
  void setSplitControllers(SplitControllers sides) const;

  // together/peer: the other machine to play together with (its name on
  // the JACK server, see midi::TogetherPeers); empty to play alone.
  std::string togetherPeer() const;
  void setTogetherPeer(const std::string& peer) const;

  // synth/soundfont: the built-in synthesizer's soundfont; empty for the system's.
  QString soundfont() const;
  void setSoundfont(const QString& path) const;
  // synth/audio: "pulseaudio", "jack" or "alsa"; "auto" (stored as no
  // value) for anything else, to try them in that order.
  QString audioSystem() const;
  void setAudioSystem(const QString& name) const;
  // synth/jack-autoconnect: on unless "false".
  bool jackAutoconnect() const;
  void setJackAutoconnect(bool connect) const;

  // ui/speak-notes: screen readers are told each note struck, unless "false".
  bool speakNotes() const;
  void setSpeakNotes(bool speak) const;

  // ui/contrast: "high", or normal for anything else (stored as no value).
  Contrast contrast() const;
  void setContrast(Contrast contrast) const;

  // links/donation: the address the window's link opens (checked there).
  QString donationAddress() const;

 private:
  QString read(const QString& key) const;
  // An empty value removes the key.
  void write(const QString& key, const QString& value) const;

  QString file_;  // empty: the program's settings file
};

}  // namespace platform
