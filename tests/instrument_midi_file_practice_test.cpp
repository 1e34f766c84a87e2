// SPDX-License-Identifier: GPL-3.0-or-later
// Practising a MIDI file with "Wait for me", on virtual time: the file waits
// at each note of the hands practised, its keys lit, until the player strikes
// them on the keyboard that shows the hand (a chord within 300 ms); a wrong
// key sounds and the file waits on; every other part waits too; the tempo
// scales the file's moments; the end tells right and wrong notes and the time.
//
// practice.mid (support/midi_files.py): the right hand C5 at 0, E5 G5 at 1 s,
// D5 at 2 s; the left hand C3 at 0.5 s, G2 at 1.5 s; strings C4 at 1 s.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStringList>
#include <set>

#include "support/InstrumentRig.h"
#include "support/MidiFiles.h"
#include "support/ScopedLanguage.h"
#include "window/Announcer.h"
#include "window/MainWindow.h"

namespace {

using instrument::Button;
using instrument::PractisedHands;

constexpr int kC3 = 48, kC5 = 72, kD5 = 74, kE5 = 76, kG5 = 79;

class Practising : public testsupport::MidiFilesSuite {
 protected:
  void SetUp() override {
    rig.show();
    rig.songFiles().open(path("practice.mid"));
    rig.instrument().clickButton(Button::Stop);
  }
  instrument::MidiFilePart& file() { return rig.instrument().midiFile(); }
  keyboard::PianoKeyboard& keyboardOf(bool upper) {
    return upper ? rig.instrument().upperKeyboard() : rig.instrument().lowerKeyboard();
  }
  std::int16_t keyOf(bool upper, int note) {
    return std::int16_t(note - keyboardOf(upper).baseNote() - keyboardOf(upper).transpose());
  }
  void practise(PractisedHands hands) {
    file().setPractisedHands(hands);
    file().setWaitForMe(true);
    rig.instrument().clickButton(Button::Play);
    rig.midi.sent.clear();
  }
  // A press and release of the key that sounds `note`, as a computer key makes it.
  void strike(bool upper, int note) {
    std::int16_t key = keyOf(upper, note);
    keyboardOf(upper).pressKey(key);
    keyboardOf(upper).releaseKey(key);
  }
  // The notes lit on a keyboard.
  std::set<int> litNotes(bool upper) {
    std::set<int> notes;
    for (int key = 0; key < 65; ++key)
      if (keyboardOf(upper).isKeyDown(key)) notes.insert(keyboardOf(upper).noteNumber(key));
    return notes;
  }
  // The note-ons sent since the last look, as "channel:note".
  std::multiset<std::string> noteOnsSent() {
    std::multiset<std::string> notes;
    for (const midi::Message& m : rig.midi.sent)
      if (m.startsNote()) notes.insert(std::to_string(m.channel()) + ":" + std::to_string(m.note()));
    rig.midi.sent.clear();
    return notes;
  }
  // Runs a script: "U72" strikes note 72 on the upper keyboard ("L" the lower,
  // "M" a MIDI keyboard's note, "D" the mouse on the upper keyboard), "+250"
  // lets 250 ms go by. Each strike is followed by 1 ms: the file goes on at the
  // timer's next tick.
  void run(const QString& script) {
    for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
      const int number = step.mid(1).toInt();
      switch (step[0].toLatin1()) {
        case '+': rig.advance(number); continue;
        case 'U': strike(true, number); break;
        case 'L': strike(false, number); break;
        case 'M':
          rig.instrument().playIncoming({{midi::InputSource::ChosenSource, {0x90, number, 100}}});
          rig.instrument().playIncoming({{midi::InputSource::ChosenSource, {0x80, number, 0}}});
          break;
        case 'D': {
          const std::int16_t key = keyOf(true, number);
          keyboardOf(true).dragOver(key, keyboard::DragState::Enter);
          keyboardOf(true).dropOn(key);
          break;
        }
        default: FAIL() << "no such step: " << step.toStdString();
      }
      rig.advance(1);
    }
  }

  InstrumentRig rig;
};

// Where the player strikes what and when, and what the file makes of it.
TEST_F(Practising, JudgesTheStrikesAtEachNoteOfTheHandsPractised) {
  const struct {
    const char* what;
    PractisedHands hands;
    const char* script;
    bool waits;                // the file still waits at the end of the script
    std::set<int> litUpper;    // the keys lit for the player then
    std::set<int> litLower;
    int right, wrong;
  } cases[] = {
      {"a note awaited and struck", PractisedHands::Right, "U72", false, {}, {}, 1, 0},
      {"a wrong key waits on", PractisedHands::Right, "U74", true, {kC5}, {}, 0, 1},
      {"a wrong key, then the right one", PractisedHands::Right, "U74 +100 U72", false, {}, {}, 1, 1},
      {"the mouse strikes it", PractisedHands::Right, "D72", false, {}, {}, 1, 0},
      {"the chord waited for", PractisedHands::Right, "U72 +1200", true, {kE5, kG5}, {}, 1, 0},
      {"a chord struck within 300 ms", PractisedHands::Right, "U72 +1050 U76 +298 U79", false, {}, {}, 3, 0},
      {"a chord's key 400 ms late is no chord", PractisedHands::Right, "U72 +1050 U76 +400 U79", true, {kE5, kG5}, {}, 1, 0},
      {"... until its first key is struck again", PractisedHands::Right, "U72 +1050 U76 +400 U79 +100 U76", false, {}, {}, 3, 0},
      {"a chord struck 200 ms before the file comes to it", PractisedHands::Right, "U72 +800 U76 U79 +300", false, {}, {}, 3, 0},
      {"a chord struck 500 ms before: too early", PractisedHands::Right, "U72 +500 U76 U79 +600", true, {kE5, kG5}, {}, 1, 2},
      {"the strike on the other keyboard counts for nothing", PractisedHands::Right, "L72", true, {kC5}, {}, 0, 0},
      {"... and is wrong when that hand is practised too", PractisedHands::Both, "L72", true, {kC5}, {}, 0, 1},
      {"both hands, each on its keyboard", PractisedHands::Both, "U72 +550", true, {}, {kC3}, 1, 0},
      {"... the left hand struck", PractisedHands::Both, "U72 +550 L48", false, {}, {}, 2, 0},
      {"the left hand alone: the right plays by itself", PractisedHands::Left, "+600", true, {}, {kC3}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    practise(c.hands);
    run(c.script);
    EXPECT_EQ(file().waitingForThePlayer(), c.waits);
    EXPECT_EQ(litNotes(true), c.litUpper);
    EXPECT_EQ(litNotes(false), c.litLower);
    EXPECT_EQ(file().practiceSoFar().right, c.right);
    EXPECT_EQ(file().practiceSoFar().wrong, c.wrong);
    rig.instrument().clickButton(Button::Stop);
    EXPECT_FALSE(file().practiceResult()) << "a practice stopped has no result";
    EXPECT_EQ(litNotes(true), std::set<int>{}) << "nothing lit once stopped";
  }
}

// While the file waits, every part waits: nothing of it is sent, not the other
// hand's notes nor the strings'; the hand practised is never sent at all, the
// player sounds it (a wrong key too). Struck, the file goes on from that
// moment, with what sounds there, within the timer's next millisecond.
TEST_F(Practising, EveryPartWaitsAndTheHandPractisedIsThePlayers) {
  practise(PractisedHands::Right);
  EXPECT_EQ(noteOnsSent(), std::multiset<std::string>{});
  run("U72");
  // The upper keyboard plays on channel 2 (1 counted from 0): the player's C5.
  EXPECT_EQ(noteOnsSent(), std::multiset<std::string>{"1:72"});
  rig.advance(499);
  EXPECT_EQ(noteOnsSent(), std::multiset<std::string>{"1:48"}) << "the left hand, 500 ms after the strike";
  rig.advance(5000);
  EXPECT_TRUE(file().waitingForThePlayer());
  EXPECT_EQ(noteOnsSent(), std::multiset<std::string>{}) << "the strings wait with the chord";
  run("U74");
  EXPECT_EQ(noteOnsSent(), std::multiset<std::string>{"1:74"}) << "a wrong key sounds";
  strike(true, kE5);
  strike(true, kG5);
  EXPECT_EQ(noteOnsSent(), (std::multiset<std::string>{"1:76", "1:79"}));
  rig.advance(1);
  EXPECT_EQ(noteOnsSent(), std::multiset<std::string>{"2:60"}) << "the strings go on with the chord";
  rig.advance(10'000);
  for (const std::string& sent : noteOnsSent()) EXPECT_NE(sent.substr(0, 2), "0:") << "the right hand's " << sent;
}

// A keyboard that shows no part has no hand to practise: its keys count for nothing.
TEST_F(Practising, AKeyboardShowingNoPartIsNotPractised) {
  practise(PractisedHands::Both);
  file().showOnKeyboard(false, -1);
  run("L48 L60 U72 +1100");
  EXPECT_EQ(file().practiceSoFar().right, 1);
  EXPECT_EQ(file().practiceSoFar().wrong, 0);
  EXPECT_EQ(litNotes(false), std::set<int>{}) << "the left hand plays by itself, lighting nothing";
  EXPECT_TRUE(file().waitingForThePlayer());
  EXPECT_EQ(litNotes(true), (std::set<int>{kE5, kG5}));
}

// A MIDI keyboard strikes the keyboard its note goes to (with a split: by the note).
TEST_F(Practising, AMidiKeyboardStrikesTheKeyboardOfItsNote) {
  rig.instrument().setSplitNote(60);
  practise(PractisedHands::Both);
  run("M72 +600 M48");
  EXPECT_EQ(file().practiceResult(), std::nullopt);
  EXPECT_FALSE(file().waitingForThePlayer());
  run("+600 M76 M79 +600 M43 +600 M74 +400");
  ASSERT_TRUE(file().practiceResult());
  EXPECT_EQ(file().practiceResult()->right, 6);
  EXPECT_EQ(file().practiceResult()->wrong, 0);
}

// The tempo scales every moment of the file exactly, playing and practising:
// at p %, the moment t comes at t × 100 / p (within the 1 ms of the timer).
TEST_F(Practising, TheTempoScalesTheFilesMoments) {
  const std::vector<testsupport::MidoEvent> events = testsupport::midoEvents(path("practice.mid.events"));
  ASSERT_EQ(events.size(), 15u);
  for (int percent : {50, 150, 100}) {
    SCOPED_TRACE(percent);
    file().setTempoPercent(percent);
    const std::int64_t start = rig.clock.nowMilliseconds();
    rig.midi.sent.clear();
    rig.instrument().clickButton(Button::Play);
    std::vector<std::pair<std::int64_t, midi::Message>> sent;
    for (int ms = 0; ms < 5000 && file().playing(); ++ms) {
      for (const midi::Message& m : rig.midi.sent) sent.emplace_back(rig.clock.nowMilliseconds() - start, m);
      rig.midi.sent.clear();
      rig.advance(1);
    }
    for (const midi::Message& m : rig.midi.sent) sent.emplace_back(rig.clock.nowMilliseconds() - start, m);
    ASSERT_GE(sent.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      SCOPED_TRACE(i);
      const double due = double(events[i].microseconds) / 1000.0 * 100.0 / percent;
      EXPECT_EQ(sent[i].second, midi::Message(events[i].status, events[i].data1, events[i].data2));
      EXPECT_GE(double(sent[i].first), due - 1e-9);
      EXPECT_LT(double(sent[i].first), due + 1.0);
    }
  }
  // Practising at half speed: from the strike, the left hand's note 500 ms on comes 1 s on.
  file().setTempoPercent(50);
  practise(PractisedHands::Right);
  run("+300 U72");
  noteOnsSent();
  rig.advance(998);
  EXPECT_EQ(noteOnsSent(), std::multiset<std::string>{});
  rig.advance(2);
  EXPECT_EQ(noteOnsSent(), std::multiset<std::string>{"1:48"});
  // And faster while it waits: the next moments come at 150 %.
  run("+2000");
  file().setTempoPercent(150);
  run("U76 U79");
  noteOnsSent();
  rig.advance(500 * 100 / 150);
  EXPECT_EQ(noteOnsSent(), std::multiset<std::string>{"1:43"}) << "the left hand's G2, 500 ms of the file on";
}

// At the end: right notes, wrong notes and the time taken, waits included, on
// the display where the file's title was, and spoken; playing again shows the title.
class PractisingInTheWindow : public testsupport::MidiFilesSuite {
 protected:
  WindowRig rig;
};

TEST_F(PractisingInTheWindow, TheEndShowsAndSaysTheResult) {
  const ScopedLanguage english(platform::Language::English);
  rig.show();
  rig.window().openSong(path("practice.mid"));
  instrument::MidiFilePart& file = rig.instrument().midiFile();
  file.setPractisedHands(PractisedHands::Right);
  file.setWaitForMe(true);
  rig.instrument().clickButton(Button::Play);
  auto strike = [&](int note) {
    keyboard::PianoKeyboard& upper = rig.instrument().upperKeyboard();
    std::int16_t key = std::int16_t(note - upper.baseNote());
    upper.pressKey(key);
    upper.releaseKey(key);
    rig.advance(1);
  };
  rig.advance(2000);  // the player takes 2 s to begin
  strike(kC5);
  rig.advance(1000);
  strike(kD5);  // wrong: the chord is waited for
  strike(kE5);
  strike(kG5);
  rig.advance(1000);
  strike(kD5);
  rig.advance(400);
  ASSERT_FALSE(file.playing());
  ASSERT_TRUE(file.practiceResult());
  EXPECT_EQ(file.practiceResult()->right, 4);
  EXPECT_EQ(file.practiceResult()->wrong, 1);
  EXPECT_NEAR(double(file.practiceResult()->microseconds) / 1e6, 4.3, 0.01);
  EXPECT_EQ(rig.instrument().recording().songNames().songName, "4 right · 1 wrong · 0:04");
  EXPECT_EQ(rig.instrument().recording().songNames().performer, file.shownPartNames());
  EXPECT_EQ(rig.window().songNameLabel().text(), "4 right · 1 wrong · 0:04");
  EXPECT_EQ(rig.window().announcer().lastSaid(), "Practice ended: 4 right notes, 1 wrong note, in 4 seconds");

  rig.instrument().clickButton(Button::Play);
  EXPECT_FALSE(file.practiceResult());
  EXPECT_EQ(rig.instrument().recording().songNames().songName, "Etude");
}

// The result's words: a minute and more, one note, in both languages.
TEST(PracticeWording, SaysTheCountsAndTheTime) {
  const struct {
    platform::Language language;
    instrument::PracticeResult result;
    const char* line;
    const char* sentence;
  } cases[] = {
      {platform::Language::English, {1, 0, 65'400'000}, "1 right · 0 wrong · 1:05",
       "Practice ended: 1 right note, 0 wrong notes, in 1 minute 5 seconds"},
      {platform::Language::English, {12, 3, 59'400'000}, "12 right · 3 wrong · 0:59",
       "Practice ended: 12 right notes, 3 wrong notes, in 59 seconds"},
      {platform::Language::Chinese, {12, 3, 125'000'000}, "对 12 · 错 3 · 2:05",
       "练习结束：弹对 12 个音符，弹错 3 个音符，用时 2 分 5 秒"},
  };
  for (const auto& c : cases) {
    const ScopedLanguage language(c.language);
    EXPECT_EQ(instrument::practiceResultLine(c.result), QString::fromUtf8(c.line));
    EXPECT_EQ(instrument::practiceResultSentence(c.result), QString::fromUtf8(c.sentence));
  }
}

}  // namespace
