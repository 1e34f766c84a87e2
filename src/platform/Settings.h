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

  // links/donation: the address the window's link opens (checked there).
  QString donationAddress() const;

 private:
  QString read(const QString& key) const;
  // An empty value removes the key.
  void write(const QString& key, const QString& value) const;

  QString file_;  // empty: the program's settings file
};

}  // namespace platform
