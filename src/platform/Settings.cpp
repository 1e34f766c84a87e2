// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <array>

namespace platform {
namespace {

// Turns typed settings into text under fixed keys of an INI file and back. Getters go through
// read() and setters through write(), and each call opens its own QSettings, so the object holds
// nothing but an optional path and its setters can be const. For most settings the default is
// stored as a missing key, and getters with a fixed set of words take an unknown word as the
// default.
const QString kLanguage = QStringLiteral("ui/language");
const QString kMidiOutput = QStringLiteral("midi/output");
const QString kMidiInput = QStringLiteral("midi/input");
const QString kTogetherPeer = QStringLiteral("together/peer");
const QString kSplitNote = QStringLiteral("midi/split");
const QString kInputVelocity = QStringLiteral("midi/velocity");
const QString kInputNoteLength = QStringLiteral("midi/note-length");
const QString kSplitControllers = QStringLiteral("midi/split-controllers");
const QString kSoundfont = QStringLiteral("synth/soundfont");
const QString kAudioSystem = QStringLiteral("synth/audio");
const QString kJackAutoconnect = QStringLiteral("synth/jack-autoconnect");
const QString kDonationAddress = QStringLiteral("links/donation");

const QString kSpeakNotes = QStringLiteral("ui/speak-notes");
const QString kContrast = QStringLiteral("ui/contrast");
const QString kAutomaticAudio = QStringLiteral("auto");

// A choice's stored words, the first of each the default (stored as no value).
template <typename Choice, std::size_t N>
Choice choiceFrom(const QString& stored, const std::array<const char*, N>& words) {
  // The index found is cast straight to the enum, so the words must stand in the order of its
  // enumerators.
  for (std::size_t i = 0; i < N; ++i)
    if (stored == QLatin1String(words[i])) return Choice(i);
  // A missing key reads as an empty string, matches no word and ends here, as does a misspelt one.
  return Choice(0);
}

template <typename Choice, std::size_t N>
QString storedWord(Choice choice, const std::array<const char*, N>& words) {
  const auto i = std::size_t(choice);
  // The empty string makes write() remove the key. InputVelocity::Fixed is 1 and gives "fixed";
  // Played is 0 and gives no value, as does a number beyond the table.
  return i == 0 || i >= N ? QString() : QString::fromLatin1(words[i]);
}

// Reordering these words, or the enumerators in the header, changes what files already written
// mean.
constexpr std::array<const char*, 2> kVelocityWords{"played", "fixed"};
constexpr std::array<const char*, 2> kNoteLengthWords{"held", "instrument"};
constexpr std::array<const char*, 3> kSplitControllersWords{"both", "lower", "upper"};

}  // namespace

QString Settings::filePath() const {
  // A path given to the constructor wins; otherwise the folder is looked up on each call.
  if (!file_.isEmpty()) return file_;
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tastiva/Tastiva.conf";
}

QString Settings::read(const QString& key) const {
  // A key that is not there gives an invalid QVariant, whose string is empty, so callers can't
  // tell missing from empty.
  return QSettings(filePath(), QSettings::IniFormat).value(key).toString();
}

void Settings::write(const QString& key, const QString& value) const {
  QSettings settings(filePath(), QSettings::IniFormat);
  if (value.isEmpty())
    settings.remove(key);
  else
    settings.setValue(key, value);
  // Brings the file up to date before returning, without waiting for the event loop or the
  // destructor.
  settings.sync();
}

LanguageChoice Settings::language() const { return languageChoiceFromSetting(read(kLanguage)); }

// Written even when automatic: the file then says what was chosen.
void Settings::setLanguage(LanguageChoice choice) const { write(kLanguage, settingValueOf(choice)); }

// Names pass through UTF-8 both ways, so a port name with letters beyond ASCII comes back
// unchanged.
std::string Settings::midiOutput() const { return read(kMidiOutput).toStdString(); }

void Settings::setMidiOutput(const std::string& port) const { write(kMidiOutput, QString::fromStdString(port)); }

std::string Settings::midiInput() const { return read(kMidiInput).toStdString(); }

void Settings::setMidiInput(const std::string& source) const { write(kMidiInput, QString::fromStdString(source)); }

std::string Settings::togetherPeer() const { return read(kTogetherPeer).toStdString(); }

void Settings::setTogetherPeer(const std::string& peer) const { write(kTogetherPeer, QString::fromStdString(peer)); }

std::optional<int> Settings::splitNote() const {
  bool whole = false;
  const int note = read(kSplitNote).toInt(&whole);
  // The flag, not the number, decides: toInt() gives 0 for a missing or malformed value too, while
  // a stored "0" is a real split at note 0.
  return whole ? std::optional<int>(note) : std::nullopt;
}

void Settings::setSplitNote(std::optional<int> note) const {
  // Note 0 becomes "0", which is not empty and so stays stored; only no note removes the key.
  write(kSplitNote, note ? QString::number(*note) : QString());
}

InputVelocity Settings::inputVelocity() const {
  return choiceFrom<InputVelocity>(read(kInputVelocity), kVelocityWords);
}

void Settings::setInputVelocity(InputVelocity velocity) const {
  write(kInputVelocity, storedWord(velocity, kVelocityWords));
}

InputNoteLength Settings::inputNoteLength() const {
  return choiceFrom<InputNoteLength>(read(kInputNoteLength), kNoteLengthWords);
}

void Settings::setInputNoteLength(InputNoteLength length) const {
  write(kInputNoteLength, storedWord(length, kNoteLengthWords));
}

SplitControllers Settings::splitControllers() const {
  // A stored "upper" is found at index 2, which is SplitControllers::Upper.
  return choiceFrom<SplitControllers>(read(kSplitControllers), kSplitControllersWords);
}

void Settings::setSplitControllers(SplitControllers sides) const {
  write(kSplitControllers, storedWord(sides, kSplitControllersWords));
}

QString Settings::soundfont() const { return read(kSoundfont); }

void Settings::setSoundfont(const QString& path) const { write(kSoundfont, path); }

QString Settings::audioSystem() const {
  const QString audio = read(kAudioSystem);
  // The match is exact, case included: "JACK" reads as automatic.
  return audio == "pulseaudio" || audio == "jack" || audio == "alsa" ? audio : kAutomaticAudio;
}

// Other names are stored unchecked; audioSystem() turns the ones it doesn't know into automatic
// when it reads them.
void Settings::setAudioSystem(const QString& name) const { write(kAudioSystem, name == kAutomaticAudio ? QString() : name); }

// Only the exact word turns it off: a missing key, "0" or "False" leaves it on.
bool Settings::jackAutoconnect() const { return read(kJackAutoconnect) != "false"; }

void Settings::setJackAutoconnect(bool connect) const {
  // On is the default, so it removes the key.
  write(kJackAutoconnect, connect ? QString() : QStringLiteral("false"));
}

bool Settings::speakNotes() const { return read(kSpeakNotes) != "false"; }
void Settings::setSpeakNotes(bool speak) const { write(kSpeakNotes, speak ? QString() : QStringLiteral("false")); }

Contrast Settings::contrast() const { return read(kContrast) == "high" ? Contrast::High : Contrast::Normal; }
void Settings::setContrast(Contrast contrast) const {
  write(kContrast, contrast == Contrast::High ? QStringLiteral("high") : QString());
}

QString Settings::donationAddress() const { return read(kDonationAddress); }

}  // namespace platform
