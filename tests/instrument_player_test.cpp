// SPDX-License-Identifier: GPL-3.0-or-later
// Playing the working file through the instrument on the manual clock: the read
// steps and their batches, the settings and keyboard switches applied, the
// lock, stop and play again, the end of a song, and files that are not
// songs at all.
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <random>
#include <sys/stat.h>

#include "support/DroppedPermissionOverride.h"
#include "support/SongBytes.h"
#include "support/InstrumentRig.h"
#include "window/PictureButton.h"

using keyboard::PianoKeyboard;
using instrument::Instrument;
using instrument::Button;
using instrument::Knob;

namespace {

using namespace testsupport;
using window::pictures::ButtonFace;
using Played = std::map<int, std::vector<std::string>>;  // tick -> note-ons sent in it

// Fixture for playback tests. A test writes a song as the working file, clicks Play and moves the
// manual clock in 10 ms ticks, collecting what the instrument sends. Tick numbers in the
// expectations count from the Play click, so a note lasting 35 ticks struck on tick 1 is followed
// by the next one on tick 36.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.show(); }

  void play(const std::vector<RecordText>& records) { play(songFile(freePlayHeader(), records)); }
  // The file has to be in place before the click, because Play opens it at once. Messages sent
  // earlier are thrown away first, so whatever the click itself sends is counted with the first
  // tick.
  void play(const QByteArray& file) {
    ASSERT_TRUE(writeFile(w.library().workingFile(), file));
    rig.takeSent();
    w.clickButton(Button::Play);
  }
  // One 10 ms tick of the player; the note-ons it sent.
  std::vector<std::string> tick() {
    // Taking the messages empties the rig's list, so the full set is appended to `sent` before the
    // filter drops everything but the note-ons.
    rig.advance(10);
    const auto messages = rig.takeSent();
    sent.insert(sent.end(), messages.begin(), messages.end());
    return noteOns(messages);
  }
  // Ticks until the playback ends (at most `limit`); the tick it ended on, 0 if it did not.
  int runToEnd(Played& played, int limit = 1000) {
    // Ticks are counted from this call, not from the Play click: after two calls of tick(), t = 1
    // is the third tick of the song. Ticks without a note-on get no entry in `played`.
    for (int t = 1; t <= limit; ++t) {
      auto on = tick();
      if (!on.empty()) played[t] = on;
      if (!w.playback().player().playing()) return t;
    }
    return 0;
  }
  // The state wanted after any end of a playback, whether by stop, end of song or a failed start:
  // keyboards and the Record button usable again, and no file handle left open on the working
  // file.
  void expectStopped() {
    EXPECT_FALSE(w.playback().player().playing());
    EXPECT_TRUE(w.lowerKeyboard().isEnabled());
    EXPECT_TRUE(w.upperKeyboard().isEnabled());
    EXPECT_TRUE(w.buttonState(Button::Record).enabled);
    EXPECT_EQ(openHandlesOn(w.library().workingFile()), 0);
  }

  // The rig must be declared before `w`, since members are initialised in order of declaration and
  // the reference is taken from the rig.
  InstrumentRig rig;
  Instrument& w = rig.instrument();
  std::vector<std::string> sent;  // every message of the ticks so far
};

// Wraps records in a switch to the lower keyboard and an end record. No settings block is added,
// so the keyboards keep the settings they already have.
std::vector<RecordText> withKeyboard1(std::vector<RecordText> records) {
  records.insert(records.begin(), {"@TonD", "1"});
  records.push_back({"@END", "0"});
  return records;
}

// Tick 1 reads records 10 to 24, tick 36 the chord, tick 78 the volume and
// key 36, tick 88 the end record.
TEST_F(PlayerTest, TheExampleSongPlaysOnItsTicks) {
  // Settings the block must put right.
  w.upperKeyboard().setVelocity(50);
  // Transpose 3 and the upper keyboard's velocity 50 differ from what the song's settings block
  // holds. The checks at tick 1 expect 0 and 127, which only the block can have brought back.
  w.panel().selectTranspose(3);
  play(exampleSong());
  EXPECT_TRUE(w.playback().player().playing());
  EXPECT_FALSE(w.lowerKeyboard().isEnabled());
  EXPECT_FALSE(w.upperKeyboard().isEnabled());
  EXPECT_FALSE(w.buttonState(Button::Record).enabled);
  // Index 1 is left out because it is the Record button, just checked as disabled. The other nine
  // stay usable during a playback.
  for (int i : {0, 2, 3, 4, 5, 6, 7, 8, 9}) EXPECT_TRUE(w.buttonState(Button(i)).enabled) << i;

  Played played;
  int ended = 0;
  for (int t = 1; t <= 200 && !ended; ++t) {
    auto on = tick();
    if (!on.empty()) played[t] = on;
    if (t == 1) {
      EXPECT_EQ(&w.activeKeyboard(), &w.lowerKeyboard());
      EXPECT_EQ(w.upperKeyboard().instrument(), 12);
      EXPECT_EQ(w.upperKeyboard().velocity(), 127);
      EXPECT_EQ(w.lowerKeyboard().transpose(), 0);
      EXPECT_EQ(w.panel().state().transposeChoice, 0);
      EXPECT_EQ(w.panel().state().instrumentChoice, 0);
      EXPECT_TRUE(w.lowerKeyboard().isKeyDown(24));
      // The key stays shown for the duration in its record, 35 ticks, which is also the wait until
      // the next batch is read.
      EXPECT_EQ(w.lowerKeyboard().keyReleaseCountdown(24), 35);
    }
    // A setting takes effect when its record is read, not earlier. The volume record follows the
    // chord, so it is reached only when the chord's 42 ticks have run out: 36 + 42 = 78.
    if (t == 77) {
      EXPECT_EQ(w.lowerKeyboard().velocity(), 127);
    }
    if (t == 78) {
      EXPECT_EQ(w.lowerKeyboard().velocity(), 100);
      EXPECT_EQ(w.panel().state().velocity, 100);
      EXPECT_EQ(w.lowerKeyboard().keyReleaseCountdown(36), 10);
    }
    if (!w.playback().player().playing()) ended = t;
  }
  // Notes are 36 plus the key: key 24 is 60 (3C), 28 and 31 are 64 and 67 (40 and 43), 36 is 72
  // (48). The last one carries the new velocity 100 (64 in hex).
  EXPECT_EQ(played, (Played{{1, {"90 3C 7F"}}, {36, {"90 40 7F", "90 43 7F"}}, {78, {"90 48 64"}}}));
  // The end record is read only after the last note's 10 ticks: 78 + 10 = 88. The player keeps
  // that 10 as its batch length after it has stopped.
  EXPECT_EQ(ended, 88);
  expectStopped();
  EXPECT_EQ(w.playback().player().batchTicks(), 10);
}

// Records of duration 0 join the batch until one with a duration closes it, but a batch is also
// closed at 65 notes. Here keys 0 to 64 fill the first batch, and key 0 again (65 % 65) falls into
// the second with key 10.
TEST_F(PlayerTest, SixtySixChordNotesGoSixtyFiveToATick) {
  std::vector<std::string> keys;
  std::vector<RecordText> records;
  for (int i = 0; i < 66; ++i) keys.push_back(std::to_string(i % 65));
  for (const auto& k : keys) records.push_back({k.c_str(), "0"});
  records.push_back({"10", "20"});
  play(withKeyboard1(records));

  EXPECT_EQ(tick().size(), 65u);
  // The first batch was cut off by its size, so no duration was read for it: the countdowns are 0,
  // and the next batch follows on the very next tick.
  for (int k = 0; k < 65; ++k) ASSERT_EQ(w.lowerKeyboard().keyReleaseCountdown(k), 0) << k;
  EXPECT_EQ(tick(), (std::vector<std::string>{"90 24 7F", "90 2E 7F"}));  // keys 0 and 10
  // The closing record's duration holds for the whole batch, so key 0 shows for 20 ticks although
  // its own record says 0.
  EXPECT_EQ(w.lowerKeyboard().keyReleaseCountdown(0), 20);
  EXPECT_EQ(w.lowerKeyboard().keyReleaseCountdown(10), 20);
  Played played;
  // Counted from after the second tick: the batch struck there waits 20 ticks, then the end record
  // is read.
  EXPECT_EQ(runToEnd(played), 20);
  EXPECT_TRUE(played.empty());
}

// Values 1 and 2 choose the lower and the upper keyboard. After any of these four others the upper
// one chosen before must stay active, and the playback must go on to the next note.
TEST_F(PlayerTest, AKeyboardSwitchToAnythingButOneOrTwoChangesNothing) {
  for (const char* value : {"3", "0", "-1", "x"}) {
    InstrumentRig fresh;
    fresh.show();
    Instrument& f = fresh.instrument();
    ASSERT_TRUE(writeFile(
        f.library().workingFile(),
        songFile(freePlayHeader(), {{"@TonD", "2"}, {"30", "5"}, {"@TonD", value}, {"31", "5"}, {"@END", "0"}})));
    fresh.takeSent();
    f.clickButton(Button::Play);
    // Six ticks: key 30 sounds on tick 1 and, after its 5 ticks, key 31 on tick 6. Both are on
    // channel 1, the upper keyboard's.
    fresh.advance(60);
    EXPECT_EQ(noteOns(fresh.takeSent()), (std::vector<std::string>{"91 42 7F", "91 43 7F"})) << value;
    EXPECT_EQ(&f.activeKeyboard(), &f.upperKeyboard()) << value;
  }
}

TEST_F(PlayerTest, TheLockKeepsEachKeyboardsSettingsButNotItsSwitches) {
  w.panel().applyVelocity(80);  // the lower keyboard, knob at 720
  w.clickButton(Button::Lock);
  EXPECT_TRUE(w.buttonState(Button::Lock).lit);
  // With the lock on, even the song's opening settings block must leave the keyboards alone. The
  // transpose value 12 further on would end an unlocked playback, but here it is passed over.
  auto records = startUpSettingsBlock();
  records.insert(records.end(), {{"@TonD", "2"}, {"@YinL", "60"}, {"@DiaZ", "12"}, {"30", "5"}, {"@TonD", "1"},
                                 {"@YueQ", "40"}, {"@DiaZ", "2"}, {"@XiaY", "True"}, {"24", "5"}, {"@END", "0"}});
  play(records);
  Played played;
  std::vector<PianoKeyboard*> active;
  for (int t = 1; t <= 11; ++t) {
    auto on = tick();
    if (!on.empty()) {
      played[t] = on;
      active.push_back(&w.activeKeyboard());
    }
  }
  // Key 30 goes out at the upper keyboard's own 127, not the song's 60, and key 24 at the lower
  // one's 80 (50 in hex). Transpose 2 is ignored too: 36 + 24 = 60 (3C).
  EXPECT_EQ(played, (Played{{1, {"91 42 7F"}}, {6, {"90 3C 50"}}}));
  // The switch records work despite the lock: each note finds its own keyboard active.
  EXPECT_EQ(active, (std::vector<PianoKeyboard*>{&w.upperKeyboard(), &w.lowerKeyboard()}));
  EXPECT_FALSE(w.playback().player().playing());
  EXPECT_EQ(w.lowerKeyboard().velocity(), 80);
  EXPECT_EQ(w.lowerKeyboard().instrument(), 0);
  EXPECT_EQ(w.lowerKeyboard().transpose(), 0);
  EXPECT_FALSE(w.lowerKeyboard().autoMute());
  EXPECT_EQ(w.upperKeyboard().velocity(), 127);
  EXPECT_EQ(w.upperKeyboard().instrument(), 12);
  EXPECT_EQ(w.panel().state().velocity, 80);
  EXPECT_EQ(w.panel().state().instrumentChoice, 0);
  EXPECT_FALSE(w.buttonState(Button::AutoMute).lit);

  w.clickButton(Button::Lock);
  EXPECT_FALSE(w.buttonState(Button::Lock).lit);
  EXPECT_FALSE(w.playback().player().locked());
}

TEST_F(PlayerTest, UnlockedSettingRecordsMoveThePanel) {
  // The setting records stand before the note and are read in the same tick, so they already shape
  // its pitch. The checks go in pairs, keyboard then panel, because the panel must follow the
  // active keyboard.
  play(withKeyboard1({{"@YinG", "30"}, {"@XiaY", "True"}, {"@YueQ", "40"}, {"@DiaZ", "5"}, {"24", "5"}}));
  const auto on = tick();
  EXPECT_EQ(w.lowerKeyboard().baseNote(), 30);
  EXPECT_EQ(w.panel().state().baseNote, 30);
  EXPECT_TRUE(w.lowerKeyboard().autoMute());
  EXPECT_TRUE(w.buttonState(Button::AutoMute).lit);
  EXPECT_EQ(w.lowerKeyboard().instrument(), 40);
  EXPECT_EQ(w.panel().state().instrumentChoice, 40);
  EXPECT_EQ(w.lowerKeyboard().transpose(), 5);
  EXPECT_EQ(w.panel().state().transposeChoice, 5);
  EXPECT_EQ(on, (std::vector<std::string>{"90 3B 7F"}));  // 5 + 30 + 24
}

// Stop keeps the wait counter and the batch length, and the next Play does not reset them. The new
// playback therefore sits out the rest of the old wait before it reads its first record.
TEST_F(PlayerTest, AStoppedWaitRunsOutInTheNextPlayback) {
  const auto song = withKeyboard1({{"24", "150"}, {"28", "10"}});
  play(song);
  EXPECT_EQ(tick(), (std::vector<std::string>{"90 3C 7F"}));
  for (int t = 2; t <= 5; ++t) EXPECT_TRUE(tick().empty());
  EXPECT_EQ(w.playback().player().ticksWaited(), 5);
  EXPECT_EQ(w.playback().player().batchTicks(), 150);
  w.clickButton(Button::Stop);
  expectStopped();
  // A tick while stopped sends nothing and does not move the wait counter either: the count below
  // goes on from 5, not 6.
  EXPECT_TRUE(tick().empty());

  play(song);
  // 145 silent ticks bring the counter from 5 to 150, so the first record is read on tick 146.
  for (int t = 1; t < 146; ++t) ASSERT_TRUE(tick().empty()) << t;
  EXPECT_EQ(tick(), (std::vector<std::string>{"90 3C 7F"}));
}

TEST_F(PlayerTest, PlayPressedAgainStartsOverWithOneHandle) {
  play(exampleSong());
  EXPECT_EQ(tick(), (std::vector<std::string>{"90 3C 7F"}));
  tick();
  tick();
  w.clickButton(Button::Play);  // wait counter 3 of 35
  EXPECT_EQ(openHandlesOn(w.library().workingFile()), 1);
  // The new playback starts at record 10, the first after the header area, but keeps the wait
  // counter at 3.
  EXPECT_EQ(w.playback().player().nextRecordNumber(), 10);
  // 32 silent ticks take the counter from 3 to 35, and the read comes on the 33rd.
  for (int t = 1; t < 33; ++t) ASSERT_TRUE(tick().empty()) << t;
  EXPECT_EQ(tick(), (std::vector<std::string>{"90 3C 7F"}));  // record 10 on, not the chord
  EXPECT_EQ(openHandlesOn(w.library().workingFile()), 1);

  // After stop the other commands work again.
  w.clickButton(Button::Stop);
  expectStopped();
  w.clickButton(Button::Record);
  w.recording().confirmSongName({});
  w.clickButton(Button::Record);
  // Records are 12 bytes and the first one starts at byte 108: the 12 records of the settings
  // block and the end record make 108 + 13 * 12 = 264.
  EXPECT_EQ(fileContents(w.library().workingFile()).size(), 264);
  rig.dialogs.answer = rig.dataFolder() + "Music/saved";
  w.clickButton(Button::Save);
  EXPECT_EQ(fileContents(rig.dataFolder() + "Music/saved").size(), 264);
}

TEST_F(PlayerTest, ASongWithoutItsEndRecordEndsAfterItsLastRecord) {
  // Cuts off exactly the last 12-byte record, the end record. The end of the file is noticed only
  // at the next read, so the last note still gets its 10 ticks and the playback ends on 88 as
  // well.
  play(exampleSong().chopped(12));
  Played played;
  EXPECT_EQ(runToEnd(played), 88);
  EXPECT_EQ(played.size(), 3u);
  expectStopped();
}

// The batch is struck as a whole when its last record is read. Key 24 was read while the lower
// keyboard was active, yet it sounds on channel 1, because the switch came before the batch
// closed.
TEST_F(PlayerTest, AChordStruckOnBothKeyboardsPlaysOnTheOneActiveAtItsEnd) {
  play(songFile(freePlayHeader(), {{"@TonD", "1"}, {"24", "0"}, {"@TonD", "2"}, {"28", "10"}, {"@END", "0"}}));
  EXPECT_EQ(tick(), (std::vector<std::string>{"91 3C 7F", "91 40 7F"}));
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_TRUE(w.upperKeyboard().isKeyDown(24));
}

// Found by the song-file fuzzer: a song that retunes the keyboard away from
// a note it has just struck (note 112 at pitch 48, then pitch 0, where no key
// reaches 112) left that note sounding for ever. Its note-off comes on time.
TEST_F(PlayerTest, ANoteTheSongRetunesAwayFromStillEnds) {
  play(songFile("\"a\",\"b\"\r\n", {{"@TonD", "1"}, {"@YinG", "48"}, {"64", "1"}, {"@YinG", "0"}, {"@END", "0"}}));
  Played played;
  EXPECT_EQ(runToEnd(played), 2);
  EXPECT_EQ(played, (Played{{1, {"90 70 7F"}}}));
  // Long enough for the release countdown, 11 steps of 100 ms. The note-off must name note 112 (70
  // in hex), the one struck, though the keyboard's pitch has changed since.
  rig.advance(1100);
  const auto sent = rig.takeSent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "80 70 00"), 1);
}

TEST_F(PlayerTest, KeysOffTheKeyboardArePlayedOnItsEnds) {
  // Key 70 is held to 64 and -3 to 0, giving notes 100 (64) and 36 (24). &H20 is a hexadecimal
  // number, key 32, note 68 (44).
  play(withKeyboard1({{"70", "5"}, {"-3", "5"}, {"&H20", "5"}}));
  Played played;
  runToEnd(played);
  EXPECT_EQ(played, (Played{{1, {"90 64 7F"}}, {6, {"90 24 7F"}}, {11, {"90 44 7F"}}}));
}

// A setting that a list cannot show ends the playback; the notes that read
// step collected are not played.
TEST_F(PlayerTest, ASettingOutOfItsListEndsThePlayback) {
  // The setting stands inside a chord, between key 24 of duration 0 and key 28. Where it fails,
  // key 24 has been read but not struck, so nothing is sent.
  struct Case {
    const char* head;
    const char* value;
    bool locked;
    std::vector<std::string> expected;
  } cases[] = {
      {"@DiaZ", "12", false, {}},
      {"@YueQ", "128", false, {}},
      {"@YinL", "99999", false, {}},  // no number of 16 bits: fails locked or not
      {"@YinL", "99999", true, {}},
      {"@DiaZ", "12", true, {"90 3C 7F", "90 40 7F"}},
      {"@DiaZ", "-1", false, {"90 3C 7F", "90 40 7F"}},  // no entry selected
      {"@YueQ", "-1", false, {"90 3C 7F", "90 40 7F"}},
  };
  for (const auto& c : cases) {
    InstrumentRig fresh;
    fresh.show();
    Instrument& f = fresh.instrument();
    if (c.locked) f.clickButton(Button::Lock);
    ASSERT_TRUE(writeFile(
        f.library().workingFile(),
        songFile(freePlayHeader(), {{"@TonD", "1"}, {"24", "0"}, {c.head, c.value}, {"28", "10"}, {"@END", "0"}})));
    fresh.takeSent();
    f.clickButton(Button::Play);
    fresh.advance(10);
    EXPECT_EQ(noteOns(fresh.takeSent()), c.expected) << c.head << c.value << c.locked;
    // The expected notes also tell whether playback goes on: with notes, the chord's 10 ticks are
    // still running after this one tick; without, the player has stopped.
    EXPECT_EQ(f.playback().player().playing(), !c.expected.empty()) << c.head << c.value << c.locked;
  }
}

TEST_F(PlayerTest, AMissingWorkingFileIsCreatedEmptyAndEndsAtOnce) {
  ASSERT_FALSE(QFileInfo::exists(w.library().workingFile()));
  w.clickButton(Button::Play);
  // The click alone creates the file, before any tick. The first tick then finds no record and
  // ends the playback.
  EXPECT_TRUE(QFileInfo(w.library().workingFile()).isFile());
  EXPECT_EQ(QFileInfo(w.library().workingFile()).size(), 0);
  EXPECT_TRUE(tick().empty());
  expectStopped();
}

TEST_F(PlayerTest, APlayThatCannotOpenTheWorkingFileLeavesAllAsItWas) {
  const QByteArray folder = QFile::encodeName(rig.dataFolder());
  ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
  {
    // A process with the privilege to override file permissions, such as root, could still create
    // the file in a read-only folder. The test needs that privilege off during the click, and
    // asserts it.
    DroppedPermissionOverride enforced;
    ASSERT_TRUE(enforced.active());
    w.clickButton(Button::Play);
  }
  ::chmod(folder.constData(), 0755);
  EXPECT_FALSE(QFileInfo::exists(w.library().workingFile()));
  expectStopped();
  // The failed start is silent: the user gets no message.
  EXPECT_TRUE(rig.told.empty());
  EXPECT_TRUE(tick().empty());
}

// A file of endless command records is read a few thousand a tick, so the
// window stays responsive and stop still works; a song never comes near it.
TEST_F(PlayerTest, AWallOfCommandRecordsIsReadInSlicesOfATick) {
  // Tick 1 reads `limit` commands, the switch added in front among them, and tick 2 as many again.
  // Tick 3 reads the 101 left and reaches the note. A slice cut off by the limit adds no wait.
  const int limit = song::Player::kMaxCommandsPerStep;
  std::vector<RecordText> records(2 * limit + 100, {"@Wall", "0"});
  records.push_back({"24", "5"});
  play(withKeyboard1(records));  // 2 * limit + 101 commands, then the note
  EXPECT_TRUE(tick().empty());
  EXPECT_EQ(w.playback().player().nextRecordNumber(), 10 + limit);
  EXPECT_TRUE(tick().empty());
  EXPECT_EQ(w.playback().player().nextRecordNumber(), 10 + 2 * limit);
  EXPECT_EQ(tick(), (std::vector<std::string>{"90 3C 7F"}));
  EXPECT_TRUE(w.playback().player().playing());
  w.clickButton(Button::Stop);
  expectStopped();
}

// Whatever the bytes, the playback ends by itself within the ticks its
// waits add up to, and sends nothing but notes of the two keyboards.
TEST_F(PlayerTest, AnyBytesPlayOrEndAndNeverHang) {
  // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing run
  // can be repeated with the same bytes.
  std::mt19937 generator(5);
  auto randomBytes = [&](int size) {
    QByteArray bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(generator());
    return bytes;
  };
  const QByteArray example = exampleSong();
  // The files run one after another on the same instrument, so each also starts from whatever
  // settings and wait the one before left behind. The cut at 100 bytes falls before byte 108,
  // where the first record would start.
  struct Case {
    const char* name;
    QByteArray file;
  } cases[] = {
      {"empty", {}},
      {"header only", freePlayHeader()},
      {"cut inside the gap", example.left(100)},
      {"cut inside a record", example.left(300)},
      {"random bytes", randomBytes(60000)},
      {"random bytes after a header", freePlayHeader() + randomBytes(20000)},
      {"all at-signs", QByteArray(20000, '@')},
      {"largest numbers", songFile({}, {{"@TonD", "1"}, {"32767", "&H7FF"}, {"-3276", "-3276"}, {"1E4", "0"},
                                        {"@YinL", "32767"}, {"@YinG", "-32768"}, {"24", "1"}})},
      {"numbers out of range", songFile({}, {{"@TonD", "1"}, {"24", "1"}, {"1e9", "1"}, {"25", "1"}})},
      {"a header with quotes", songFile("\"a\"b\",\"c\"\"\r\n", {{"@TonD", "1"}, {"24", "3"}, {"@END", "0"}})},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(writeFile(w.library().workingFile(), c.file));
    rig.takeSent();
    sent.clear();
    w.clickButton(Button::Play);
    Played played;
    const int ended = runToEnd(played, 40000);
    EXPECT_GT(ended, 0) << c.name;
    expectStopped();
    // Messages are hex text, so the first character is the kind (8 note-off, 9 note-on, B control
    // change, C program change) and the second the channel, 0 for the lower keyboard and 1 for the
    // upper.
    for (const auto& m : sent) {
      const char status = m[0];
      EXPECT_TRUE(status == '8' || status == '9' || status == 'B' || status == 'C') << c.name << m;
      EXPECT_TRUE(m[1] == '0' || m[1] == '1') << c.name << m;
    }
  }
}

}  // namespace
