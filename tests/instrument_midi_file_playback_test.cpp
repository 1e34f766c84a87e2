// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI file opened and played by the instrument on virtual time: what it
// sends (every channel message of the file, at its moment, as mido reads
// it), which keys it lights, what the display shows, what the play, stop
// and lock buttons do, saving it as a song, and a file that cannot be read.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <set>

#include "export/MidiFileImport.h"
#include "midifile/MidiFileError.h"
#include "midifile/MidiFileReader.h"
#include "support/BothKeyboardsRun.h"
#include "support/InstrumentRig.h"
#include "support/MidiFiles.h"
#include "support/ScopedLanguage.h"
#include "support/SongBytes.h"

namespace {

using instrument::Button;
using instrument::Mode;
using testsupport::fileContents;
using testsupport::songBytes;
using testsupport::writeFile;

struct Sent {
  std::int64_t ms = 0;
  midi::Message message;
};

class MidiFilePlayback : public testsupport::MidiFilesSuite {
 protected:
  void SetUp() override {
    rig.show();
    rig.takeSent();
  }
  std::int64_t now() const { return rig.clock.nowMicroseconds() / 1000; }
  // Runs the clock 1 ms at a time for `ms`, keeping each message with the moment it went.
  std::vector<Sent> run(int ms) {
    std::vector<Sent> sent;
    auto keep = [&] {
      for (const midi::Message& m : rig.midi.sent) sent.push_back({now(), m});
      rig.midi.sent.clear();
    };
    keep();
    for (int i = 0; i < ms; ++i) {
      rig.advance(1);
      keep();
    }
    return sent;
  }

  InstrumentRig rig;
};

midi::Message messageOf(const testsupport::MidoEvent& e) { return midi::Message(e.status, e.data1, e.data2); }

// Every channel message of the file goes out in mido's order, each within
// the 1 ms step of the clock after its moment, whatever its channel; then the
// playback ends, and with it every note, the controllers and the mode.
TEST_F(MidiFilePlayback, SendsEveryMessageOfTheFileAtItsMoment) {
  for (const char* name : {"type1_hands.mid", "type0_two_channels.mid", "smpte.mid", "type1_hands.mid.gz",
                           "wide_right_hand.mid"}) {
    SCOPED_TRACE(name);
    const std::vector<testsupport::MidoEvent> expected = testsupport::midoEvents(path(name) + ".events");
    ASSERT_FALSE(expected.empty());
    const std::int64_t start = now();
    rig.songFiles().open(path(name));
    ASSERT_TRUE(rig.instrument().midiFile().playing());
    EXPECT_EQ(rig.instrument().mode(), Mode::Playing);
    EXPECT_FALSE(rig.instrument().lowerKeyboard().isEnabled());

    const std::vector<Sent> sent = run(int(expected.back().microseconds / 1000) + 5);
    ASSERT_GE(sent.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(sent[i].message, messageOf(expected[i]));
      const double late = double(sent[i].ms - start) - double(expected[i].microseconds) / 1000.0;
      EXPECT_GE(late, 0.0);
      EXPECT_LT(late, 1.0);
    }
    // After the file: no note left sounding, every controller reset, the keyboards' own programs again.
    EXPECT_FALSE(rig.instrument().midiFile().playing());
    EXPECT_EQ(rig.instrument().mode(), Mode::Idle);
    EXPECT_TRUE(rig.instrument().lowerKeyboard().isEnabled());
    EXPECT_FALSE(rig.output.anySounding());
    std::vector<midi::Message> after;
    for (std::size_t i = expected.size(); i < sent.size(); ++i) after.push_back(sent[i].message);
    std::set<int> channels;
    for (const auto& e : expected) channels.insert(e.status & 0x0F);
    for (int channel : channels)
      EXPECT_NE(std::find(after.begin(), after.end(), midi::Message::controlChange(channel, 121, 0)), after.end())
          << "no Reset All Controllers on channel " << channel;
    EXPECT_NE(std::find(after.begin(), after.end(), midi::Message::programChange(1, 12)), after.end())
        << "the upper keyboard's piano again";
  }
}

// At every moment the keys lit on each keyboard are the notes of its part
// sounding now that lie on its 65 keys, from the octave chosen for it; the
// drums and the notes off the keys light nothing.
TEST_F(MidiFilePlayback, LightsTheShownPartsNotesOnTheirKeyboards) {
  for (const char* name : {"type1_hands.mid", "wide_right_hand.mid"}) {
    SCOPED_TRACE(name);
    const midifile::MidiFileReading reading = midifile::readMidiFile(path(name));
    ASSERT_TRUE(reading.file);
    rig.songFiles().open(path(name));
    const auto& midiFile = rig.instrument().midiFile();
    ASSERT_TRUE(midiFile.playing());
    const auto& lowerPart = midiFile.parts().at(std::size_t(midiFile.shown().lower));
    const auto& upperPart = midiFile.parts().at(std::size_t(midiFile.shown().upper));
    EXPECT_TRUE(lowerPart.name.contains('L')) << lowerPart.name.toStdString();
    EXPECT_TRUE(upperPart.name.contains('R')) << upperPart.name.toStdString();
    EXPECT_EQ(rig.instrument().lowerKeyboard().baseNote(), midiFile.shown().lowerBaseNote);
    EXPECT_EQ(rig.instrument().upperKeyboard().baseNote(), midiFile.shown().upperBaseNote);

    // The notes of each part sounding, from the messages the output got.
    std::map<int, std::multiset<int>> sounding;  // channel -> notes
    int checks = 0, litSeen = 0, offTheKeys = 0;
    auto compare = [&] {
      for (const midi::Message& m : rig.midi.sent) {
        const int note = m.note() & 0x7F;
        if (m.startsNote()) sounding[m.channel()].insert(note);
        if (m.endsNote()) {
          auto& notes = sounding[m.channel()];
          if (auto at = notes.find(note); at != notes.end()) notes.erase(at);
        }
      }
      rig.midi.sent.clear();
      for (const auto* part : {&lowerPart, &upperPart}) {
        auto& keyboard = part == &lowerPart ? rig.instrument().lowerKeyboard() : rig.instrument().upperKeyboard();
        std::set<int> wanted, lit;
        for (int note : sounding[part->channel]) {
          const int key = note - keyboard.baseNote() - keyboard.transpose();
          if (key >= 0 && key < 65)
            wanted.insert(key);
          else
            ++offTheKeys;
        }
        for (int key = 0; key < 65; ++key)
          if (keyboard.isKeyDown(key)) lit.insert(key);
        EXPECT_EQ(lit, wanted) << "at " << now() << " ms on the " << keyboard.name().toStdString() << " keyboard";
        litSeen += int(lit.size());
        ++checks;
      }
    };
    compare();
    for (int ms = 0; ms < reading.file->lengthMicroseconds / 1000 + 5; ++ms) {
      rig.advance(1);
      compare();
    }
    EXPECT_GT(litSeen, 0);
    if (QString(name) == "wide_right_hand.mid") {
      EXPECT_GT(offTheKeys, 0) << "A0 and C8 sounded on no key";
    }
    for (int key = 0; key < 65; ++key) {
      EXPECT_FALSE(rig.instrument().lowerKeyboard().isKeyDown(key));
      EXPECT_FALSE(rig.instrument().upperKeyboard().isKeyDown(key));
    }
  }
}

// The display shows the file's title and its shown parts; play starts it
// again from its start, stop ends it at once, and the lock keeps each
// keyboard's octave as the player left it.
TEST_F(MidiFilePlayback, PlayStopAndLockActAsForSongs) {
  rig.songFiles().open(path("type1_hands.mid"));
  EXPECT_EQ(rig.instrument().recording().songNames().songName, "Minuet");
  EXPECT_EQ(rig.instrument().recording().songNames().performer, QStringLiteral("Piano LH · Piano RH"));
  run(300);
  rig.instrument().clickButton(Button::Stop);
  EXPECT_FALSE(rig.instrument().midiFile().playing());
  EXPECT_EQ(rig.instrument().mode(), Mode::Idle);
  EXPECT_FALSE(rig.output.anySounding());
  for (int key = 0; key < 65; ++key) EXPECT_FALSE(rig.instrument().upperKeyboard().isKeyDown(key));

  rig.takeSent();
  rig.instrument().clickButton(Button::Play);
  ASSERT_TRUE(rig.instrument().midiFile().playing());
  const std::vector<std::string> first = rig.takeSent();
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 3),
            (std::vector<std::string>{"C0 00 00", "90 4A 50", "C1 00 00"}))
      << "from the file's start again";
  rig.instrument().clickButton(Button::Stop);

  rig.instrument().lowerKeyboard().setBaseNote(12);
  rig.instrument().clickButton(Button::Lock);
  rig.instrument().clickButton(Button::Play);
  EXPECT_EQ(rig.instrument().lowerKeyboard().baseNote(), 12);
  rig.instrument().clickButton(Button::Stop);
  rig.instrument().clickButton(Button::Lock);
  rig.instrument().clickButton(Button::Play);
  EXPECT_EQ(rig.instrument().lowerKeyboard().baseNote(), rig.instrument().midiFile().shown().lowerBaseNote);
  rig.instrument().clickButton(Button::Stop);

  // A song opened after it is what the play button plays then.
  const QString song = folder_->filePath("song.kzl");
  ASSERT_TRUE(writeFile(song, songBytes("Song", "Me", {{"24", "10"}})));
  rig.songFiles().open(song);
  EXPECT_FALSE(rig.instrument().midiFile().isOpen());
  EXPECT_TRUE(rig.instrument().playback().playing());
}

// A file that is no MIDI file the program plays: its problem in one
// sentence, and the song before it kept, names, working file and all.
TEST_F(MidiFilePlayback, AFileThatCannotBeReadIsToldAndChangesNothing) {
  const QByteArray working = songBytes("Old song", "Someone", {{"24", "10"}});
  ASSERT_TRUE(writeFile(rig.instrument().library().workingFile(), working));
  const instrument::SongNames names = rig.instrument().recording().songNames();
  QByteArray formatTwo = fileContents(path("type1_hands.mid"));
  formatTwo[9] = 2;
  QByteArray truncated = fileContents(path("type1_hands.mid"));
  truncated.chop(20);
  for (const auto& [name, bytes] : {std::pair{"format2.mid", formatTwo}, std::pair{"text.mid", QByteArray("hello\n")},
                                    std::pair{"truncated.midi", truncated}}) {
    SCOPED_TRACE(name);
    const QString bad = folder_->filePath(name);
    ASSERT_TRUE(writeFile(bad, bytes));
    rig.told.clear();
    rig.songFiles().open(bad);
    ASSERT_EQ(rig.told.size(), 1u);
    EXPECT_EQ(rig.told[0], midifile::midiFileProblemSentence(midifile::readMidiFile(bad).error, bad));
    EXPECT_FALSE(rig.instrument().midiFile().isOpen());
    EXPECT_EQ(rig.instrument().mode(), Mode::Idle);
    EXPECT_EQ(rig.instrument().recording().songNames().songName, names.songName);
    EXPECT_EQ(rig.instrument().recording().songNames().performer, names.performer);
    EXPECT_EQ(fileContents(rig.instrument().library().workingFile()), working);
    EXPECT_TRUE(rig.takeSent().empty());
  }
  // A MIDI file open before a bad one stays open.
  rig.songFiles().open(path("chinese_hands.mid"));
  rig.instrument().clickButton(Button::Stop);
  rig.songFiles().open(folder_->filePath("text.mid"));
  EXPECT_EQ(rig.instrument().midiFile().title(), QStringLiteral("小步舞曲"));
  EXPECT_EQ(rig.instrument().recording().songNames().songName, QStringLiteral("小步舞曲"));
}

// Save while a MIDI file is open writes a song of its two shown parts, the
// very bytes `--import-midi` writes, and says what was left out; never over
// the MIDI file itself nor while it plays. Once a song is opened instead,
// save copies the working file again.
TEST_F(MidiFilePlayback, SaveWritesTheShownPartsAsASong) {
  const QByteArray working = songBytes("Old song", "Someone", {{"24", "10"}});
  ASSERT_TRUE(writeFile(rig.instrument().library().workingFile(), working));
  for (const char* name : {"type1_hands.mid", "wide_right_hand.mid", "type0_two_channels.mid", "chinese_hands.mid"}) {
    SCOPED_TRACE(name);
    const QString imported = folder_->filePath(QString(name) + ".imported.kzl");
    const songexport::ImportOutcome import = songexport::importMidiFile(path(name), imported);
    ASSERT_EQ(import.error, "");

    rig.songFiles().open(path(name));
    const QString saved = folder_->filePath(QString(name) + ".saved.kzl");
    rig.dialogs.answer = saved;
    EXPECT_EQ(rig.instrument().saveSong(saved), instrument::SongFileError::PlaybackRunning);
    EXPECT_FALSE(QFileInfo::exists(saved)) << "nothing written while it plays";
    rig.instrument().clickButton(Button::Stop);
    rig.told.clear();
    rig.instrument().clickButton(Button::Save);
    EXPECT_EQ(rig.dialogs.proposedName, rig.instrument().midiFile().title());
    EXPECT_EQ(fileContents(saved), fileContents(imported));
    EXPECT_EQ(rig.told, std::vector<QString>{import.summary});
    EXPECT_EQ(fileContents(rig.instrument().library().workingFile()), working) << "the working file untouched";

    const QByteArray midiBytes = fileContents(path(name));
    EXPECT_EQ(rig.instrument().saveSong(path(name)), instrument::SongFileError::SameFile);
    EXPECT_EQ(fileContents(path(name)), midiBytes);
  }
  // The drums shown on neither keyboard, and notes off the keys, are named in the sentence.
  const ScopedLanguage english(platform::Language::English);
  for (const auto& [name, leftOut] : {std::pair{"type1_hands.mid", "Left out: 1 other part (32 notes), 0 notes"},
                                      std::pair{"wide_right_hand.mid", "notes), 1 note outside"}}) {
    SCOPED_TRACE(name);
    rig.songFiles().open(path(name));
    rig.instrument().clickButton(Button::Stop);
    rig.told.clear();
    rig.dialogs.answer = folder_->filePath("again.kzl");
    rig.instrument().clickButton(Button::Save);
    ASSERT_EQ(rig.told.size(), 1u);
    EXPECT_TRUE(rig.told[0].contains(QLatin1String(leftOut))) << rig.told[0].toStdString();
  }

  const QString song = folder_->filePath("after.kzl");
  ASSERT_TRUE(writeFile(song, songBytes("Song", "Me", {{"24", "10"}})));
  rig.songFiles().open(song);
  rig.instrument().clickButton(Button::Stop);
  const QString copy = folder_->filePath("copy.kzl");
  rig.dialogs.answer = copy;
  rig.instrument().clickButton(Button::Save);
  EXPECT_EQ(fileContents(copy), fileContents(rig.instrument().library().workingFile()));
}

// The player's choice: a part chosen for a keyboard lights there from its
// own octave, and a muted part's notes are not sent while its keys still
// light (the player plays them); its sounding notes still end.
TEST_F(MidiFilePlayback, AChosenPartLightsItsKeyboardAndAMutedOneIsNotSent) {
  rig.songFiles().open(path("type1_hands.mid"));
  rig.instrument().clickButton(Button::Stop);
  auto& midiFile = rig.instrument().midiFile();
  const int left = midiFile.shown().lower, right = midiFile.shown().upper;
  const int leftChannel = midiFile.parts().at(std::size_t(left)).channel;
  const int rightChannel = midiFile.parts().at(std::size_t(right)).channel;
  midiFile.showOnKeyboard(false, right);  // the right hand on both keyboards
  EXPECT_EQ(midiFile.shown().lowerBaseNote, midiFile.shown().upperBaseNote);
  midiFile.setMuted(left, true);
  const std::int64_t length = midifile::readMidiFile(path("type1_hands.mid")).file->lengthMicroseconds / 1000;

  for (bool muted : {true, false}) {
    SCOPED_TRACE(muted);
    midiFile.setMuted(left, muted);
    rig.takeSent();
    rig.instrument().clickButton(Button::Play);
    const testsupport::BothKeyboardsRun run = testsupport::runWithBothKeyboardsAlike(rig, int(length) + 5);
    EXPECT_FALSE(midiFile.playing());
    EXPECT_GT(run.keysLit, 0);
    EXPECT_EQ(run.noteOns.count(leftChannel) ? run.noteOns.at(leftChannel) : 0, muted ? 0 : 5);
    EXPECT_EQ(run.noteOns.at(rightChannel), 14);
    EXPECT_EQ(run.noteOns.at(9), 32) << "the drums sound";
    EXPECT_FALSE(rig.output.anySounding());
  }
  // Muted while its note sounds: the note still ends, at its moment.
  midiFile.setMuted(left, false);
  rig.instrument().clickButton(Button::Play);
  rig.advance(50);
  midiFile.setMuted(left, true);
  rig.takeSent();
  rig.advance(1950);  // past its end at 1.82 s (250 ticks at 700 000 µs a beat), before the file's
  ASSERT_TRUE(midiFile.playing());
  const std::vector<std::string> sent = rig.takeSent();
  char noteOff[16];
  std::snprintf(noteOff, sizeof noteOff, "%02X 37 00", 0x80 | leftChannel);  // its first note, G3
  EXPECT_NE(std::find(sent.begin(), sent.end(), std::string(noteOff)), sent.end());
}

}  // namespace
