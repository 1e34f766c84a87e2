// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as the player and other programs see it: each key's
// default when it is missing, what a stored value that fails its check
// reads as, and the exact text each choice leaves in the file.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Settings.h"
#include "support/ScopedEnvironment.h"

namespace {

// An absent or unreadable file gives the same empty array as an empty one, so a comparison with
// non-empty text also proves that the file exists.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteOnly truncates, so each call replaces the whole file and no key of an earlier text
// survives. The QFile closes on return, which flushes the text before the caller reads it through
// the settings. A failed ASSERT_TRUE leaves only this helper: the calling test goes on, with the
// failure recorded.
void writeFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

class SettingsFile : public ::testing::Test {
 protected:
  // The order of these three members matters: each initializer uses the member above it, and
  // destruction runs backwards, so the folder is removed last.
  QTemporaryDir folder;
  QString path = folder.path() + "/Tastiva.conf";
  platform::Settings settings{path};
};

TEST_F(SettingsFile, AMissingFileReadsAsEveryDefault) {
  EXPECT_EQ(settings.language(), platform::LanguageChoice::Automatic);
  EXPECT_EQ(settings.midiOutput(), "");
  EXPECT_EQ(settings.midiInput(), "");
  EXPECT_EQ(settings.splitNote(), std::nullopt);
  EXPECT_EQ(settings.inputVelocity(), platform::InputVelocity::Played);
  EXPECT_EQ(settings.inputNoteLength(), platform::InputNoteLength::Held);
  EXPECT_EQ(settings.splitControllers(), platform::SplitControllers::Both);
  EXPECT_EQ(settings.soundfont(), "");
  EXPECT_EQ(settings.audioSystem(), "auto");
  EXPECT_TRUE(settings.jackAutoconnect());
  EXPECT_EQ(settings.donationAddress(), "");
  EXPECT_TRUE(settings.speakNotes());
  EXPECT_EQ(settings.contrast(), platform::Contrast::Normal);
  // Checked after the getters above, so that a getter which stored its default would be caught.
  EXPECT_FALSE(QFile::exists(path)) << "reading writes nothing";
}

TEST_F(SettingsFile, StoredValuesThatFailTheirCheckReadAsTheDefault) {
  // Each row holds two file texts and what they must read as. The first two rows store accepted
  // values, the last two store wrong words, wrong letter case or nothing.
  const struct {
    QByteArray stored;
    // 0 is a real split note and must stay distinct from no split: "split=0" reads as 0, while
    // "sixty" and an empty value read as nullopt.
    std::optional<int> split;
    QString audio;
    bool autoconnect;
    QByteArray input;  // midi/velocity, note-length and split-controllers
    platform::InputVelocity velocity;
    platform::InputNoteLength noteLength;
    platform::SplitControllers sides;
    // These two initializers equal the settings' own defaults, so a row that expects the defaults
    // can leave both out.
    bool speakNotes = true;
    platform::Contrast contrast = platform::Contrast::Normal;
  } cases[] = {
      {"[midi]\nsplit=60\n[synth]\naudio=jack\njack-autoconnect=false\n[ui]\nspeak-notes=false\ncontrast=high\n", 60,
       "jack", false, "velocity=fixed\nnote-length=instrument\nsplit-controllers=lower\n",
       platform::InputVelocity::Fixed, platform::InputNoteLength::Instrument, platform::SplitControllers::Lower, false,
       platform::Contrast::High},
      {"[midi]\nsplit=0\n[synth]\naudio=pulseaudio\njack-autoconnect=true\n[ui]\nspeak-notes=true\n", 0,
       "pulseaudio", true, "velocity=played\nnote-length=held\nsplit-controllers=upper\n",
       platform::InputVelocity::Played, platform::InputNoteLength::Held, platform::SplitControllers::Upper},
      {"[midi]\nsplit=sixty\n[synth]\naudio=oss\njack-autoconnect=no\n[ui]\nspeak-notes=no\ncontrast=HIGH\n",
       std::nullopt, "auto", true, "velocity=soft\nnote-length=1000\nsplit-controllers=middle\n",
       platform::InputVelocity::Played, platform::InputNoteLength::Held, platform::SplitControllers::Both},
      {"[midi]\nsplit=\n[synth]\naudio=JACK\njack-autoconnect=FALSE\n[ui]\nspeak-notes=\n", std::nullopt, "auto",
       true, "velocity=FIXED\nnote-length=Instrument\nsplit-controllers=\n", platform::InputVelocity::Played,
       platform::InputNoteLength::Held, platform::SplitControllers::Both},
  };
  // One settings object serves all the rows while the file changes beneath it, so a value kept
  // from an earlier read would fail here: split must go from 60 to 0 to nullopt.
  for (const auto& c : cases) {
    writeFile(path, c.stored);
    EXPECT_EQ(settings.speakNotes(), c.speakNotes) << c.stored.constData();
    EXPECT_EQ(settings.contrast(), c.contrast) << c.stored.constData();
    EXPECT_EQ(settings.splitNote(), c.split) << c.stored.constData();
    EXPECT_EQ(settings.audioSystem(), c.audio) << c.stored.constData();
    // The default is true, so a rejected word turns the option on: "no" and "FALSE" both read as
    // true, and only the exact "false" of the first row gives false.
    EXPECT_EQ(settings.jackAutoconnect(), c.autoconnect) << c.stored.constData();
    // This drops the row's first text, so the checks that depend on it have to come before.
    writeFile(path, "[midi]\n" + c.input);
    EXPECT_EQ(settings.inputVelocity(), c.velocity) << c.input.constData();
    EXPECT_EQ(settings.inputNoteLength(), c.noteLength) << c.input.constData();
    EXPECT_EQ(settings.splitControllers(), c.sides) << c.input.constData();
  }
}

// Other programs and the manual page read the file: the choices leave the
// keys and values they always did, and the defaults leave no key at all,
// except the language, which says even "auto".
TEST_F(SettingsFile, EachChoiceLeavesItsKeyAndTheDefaultsRemoveIt) {
  settings.setMidiOutput("Midi Through Port-0");
  settings.setMidiInput("Keystation 49");
  settings.setSplitNote(54);
  settings.setInputVelocity(platform::InputVelocity::Fixed);
  settings.setInputNoteLength(platform::InputNoteLength::Instrument);
  settings.setSplitControllers(platform::SplitControllers::Upper);
  settings.setSoundfont("/songs/piano.sf2");
  settings.setAudioSystem("alsa");
  settings.setJackAutoconnect(false);
  settings.setLanguage(platform::LanguageChoice::Chinese);
  settings.setSpeakNotes(false);
  settings.setContrast(platform::Contrast::High);
  // The file is read while the settings object is still alive, so each setter's value must have
  // reached the disk by now. Sections and keys stand in alphabetical order, not in the order of
  // the calls above.
  EXPECT_EQ(contentsOf(path),
            "[midi]\ninput=Keystation 49\nnote-length=instrument\noutput=Midi Through Port-0\nsplit=54\n"
            "split-controllers=upper\nvelocity=fixed\n\n"
            "[synth]\naudio=alsa\njack-autoconnect=false\nsoundfont=/songs/piano.sf2\n\n"
            "[ui]\ncontrast=high\nlanguage=zh\nspeak-notes=false\n");
  EXPECT_EQ(settings.midiOutput(), "Midi Through Port-0");
  EXPECT_EQ(settings.midiInput(), "Keystation 49");
  EXPECT_EQ(settings.splitNote(), 54);
  EXPECT_EQ(settings.soundfont(), "/songs/piano.sf2");
  EXPECT_EQ(settings.language(), platform::LanguageChoice::Chinese);

  // Each key has a non-default value at this point, so the calls below test removal and not merely
  // that nothing was written.
  settings.setMidiOutput({});
  settings.setMidiInput({});
  settings.setSplitNote(std::nullopt);
  settings.setInputVelocity(platform::InputVelocity::Played);
  settings.setInputNoteLength(platform::InputNoteLength::Held);
  settings.setSplitControllers(platform::SplitControllers::Both);
  settings.setSoundfont({});
  settings.setAudioSystem("auto");
  settings.setJackAutoconnect(true);
  settings.setLanguage(platform::LanguageChoice::Automatic);
  settings.setSpeakNotes(true);
  settings.setContrast(platform::Contrast::Normal);
  // The [midi] and [synth] headings must go along with their last key.
  EXPECT_EQ(contentsOf(path), "[ui]\nlanguage=auto\n");
}

// Without a file of its own it follows $XDG_CONFIG_HOME at each read, as
// the MIDI services and the export need when they open.
TEST(ProgramSettingsFile, IsLocatedAfreshOnEachRead) {
  TemporaryConfig first;
  first.set("links/donation", "https://example.org/give");
  // Built without a path while the first configuration is in force, and kept for both halves of
  // the test, so a location fixed at construction would show up below.
  const platform::Settings settings;
  EXPECT_EQ(settings.filePath(), first.path() + "/Tastiva/Tastiva.conf");
  EXPECT_EQ(settings.donationAddress(), "https://example.org/give");
  TemporaryConfig second;
  EXPECT_EQ(settings.filePath(), second.path() + "/Tastiva/Tastiva.conf");
  // Nothing was stored in the second configuration, so the empty default shows that the value
  // comes from the new file and is not remembered from the first.
  EXPECT_EQ(settings.donationAddress(), "");
}

}  // namespace
