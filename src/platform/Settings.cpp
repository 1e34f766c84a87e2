// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace platform {
namespace {

const QString kLanguage = QStringLiteral("ui/language");
const QString kMidiOutput = QStringLiteral("midi/output");
const QString kMidiInput = QStringLiteral("midi/input");
const QString kTogetherPeer = QStringLiteral("together/peer");
const QString kSplitNote = QStringLiteral("midi/split");
const QString kSoundfont = QStringLiteral("synth/soundfont");
const QString kAudioSystem = QStringLiteral("synth/audio");
const QString kJackAutoconnect = QStringLiteral("synth/jack-autoconnect");
const QString kDonationAddress = QStringLiteral("links/donation");

const QString kAutomaticAudio = QStringLiteral("auto");

}  // namespace

QString Settings::filePath() const {
  if (!file_.isEmpty()) return file_;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tastiva/Tastiva.conf";
}

QString Settings::read(const QString& key) const {
  return QSettings(filePath(), QSettings::IniFormat).value(key).toString();
}

void Settings::write(const QString& key, const QString& value) const {
  QSettings settings(filePath(), QSettings::IniFormat);
  if (value.isEmpty())
    settings.remove(key);
  else
    settings.setValue(key, value);
  settings.sync();
}

LanguageChoice Settings::language() const { return languageChoiceFromSetting(read(kLanguage)); }

// Written even when automatic: the file then says what was chosen.
void Settings::setLanguage(LanguageChoice choice) const { write(kLanguage, settingValueOf(choice)); }

std::string Settings::midiOutput() const { return read(kMidiOutput).toStdString(); }

void Settings::setMidiOutput(const std::string& port) const { write(kMidiOutput, QString::fromStdString(port)); }

std::string Settings::midiInput() const { return read(kMidiInput).toStdString(); }

void Settings::setMidiInput(const std::string& source) const { write(kMidiInput, QString::fromStdString(source)); }

std::string Settings::togetherPeer() const { return read(kTogetherPeer).toStdString(); }

void Settings::setTogetherPeer(const std::string& peer) const { write(kTogetherPeer, QString::fromStdString(peer)); }

std::optional<int> Settings::splitNote() const {
  bool whole = false;
  const int note = read(kSplitNote).toInt(&whole);
  return whole ? std::optional<int>(note) : std::nullopt;
}

void Settings::setSplitNote(std::optional<int> note) const {
  write(kSplitNote, note ? QString::number(*note) : QString());
}

QString Settings::soundfont() const { return read(kSoundfont); }

void Settings::setSoundfont(const QString& path) const { write(kSoundfont, path); }

QString Settings::audioSystem() const {
  const QString audio = read(kAudioSystem);
  return audio == "pulseaudio" || audio == "jack" || audio == "alsa" ? audio : kAutomaticAudio;
}

void Settings::setAudioSystem(const QString& name) const { write(kAudioSystem, name == kAutomaticAudio ? QString() : name); }

bool Settings::jackAutoconnect() const { return read(kJackAutoconnect) != "false"; }

void Settings::setJackAutoconnect(bool connect) const {
  write(kJackAutoconnect, connect ? QString() : QStringLiteral("false"));
}

QString Settings::donationAddress() const { return read(kDonationAddress); }

}  // namespace platform
