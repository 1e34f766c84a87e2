// SPDX-License-Identifier: GPL-3.0-or-later
// What the window says to a screen reader of its own accord: the struck
// notes, gathered into chords and spaced so a fast run does not flood the
// reader, and what starts and ends (a recording, a playback, the random
// player, a choice in a list), on virtual time.
#include <QAccessible>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/ManualClock.h"
#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"
#include "window/Announcer.h"
#include "window/MainWindow.h"
#include "window/NoteSpeech.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"
#include "window/SoundPanel.h"

namespace {

using instrument::Button;
using window::NoteSpeech;

// One utterance with its time in milliseconds from the start of the case. The defaulted comparison
// lets whole vectors be compared, so a missing, extra or late utterance fails.
struct Said {
  std::int64_t at;
  QString words;
  friend bool operator==(const Said&, const Said&) = default;
};
// Lets googletest print an utterance readably when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Said& said) {
  return out << said.at << " ms: " << said.words.toStdString();
}

// Notes struck at given milliseconds, and what is said when.
TEST(NoteSpeech, AChordIsOneUtteranceAndUtterancesKeepTheirGap) {
  // Expected times are built from kChordMs and kGapMs, so they follow when those change, but the
  // strike times are plain numbers and must still suit them. In the fast run 62, 64 and 65 are
  // never said: when the gap ends, 67, struck at 400, has taken their place.
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> strikes;  // (ms, note), in time order
    std::vector<Said> said;
  } cases[] = {
      {"one note, once its chord can no longer grow", {{0, 60}}, {{NoteSpeech::kChordMs, "60"}}},
      {"a chord, low to high, whatever the order struck",
       {{0, 67}, {5, 60}, {30, 64}, {35, 60}},
       {{NoteSpeech::kChordMs, "60 64 67"}}},
      {"a note after the chord's time is a chord of its own, after the gap",
       {{0, 60}, {NoteSpeech::kChordMs + 1, 62}},
       {{NoteSpeech::kChordMs, "60"}, {NoteSpeech::kChordMs + NoteSpeech::kGapMs, "62"}}},
      {"a fast run is heard as its last chord once the gap is over",
       {{0, 60}, {100, 62}, {200, 64}, {300, 65}, {400, 67}, {500, 69}},
       {{NoteSpeech::kChordMs, "60"}, {NoteSpeech::kChordMs + NoteSpeech::kGapMs, "67"},
        {NoteSpeech::kChordMs + 2 * NoteSpeech::kGapMs, "69"}}},
      {"after a rest a note is said at once", {{0, 60}, {2000, 62}},
       {{NoteSpeech::kChordMs, "60"}, {2000 + NoteSpeech::kChordMs, "62"}}},
  };
  for (const auto& c : cases) {
    platform::ManualClock clock;
    // Times are taken relative to this, since the manual clock need not begin at zero.
    const std::int64_t start = clock.nowMicroseconds() / 1000;
    std::vector<Said> said;
    NoteSpeech speech(
        clock, [](int note) { return QString::number(note); },
        [&](const QString& words) { said.push_back({clock.nowMicroseconds() / 1000 - start, words}); });
    for (const auto& [at, note] : c.strikes) {
      // Moves on by the difference between the strike's time and now: from 5 to 30 that is 25 ms.
      // Strikes out of time order would give a negative step.
      clock.advance(start + at - clock.nowMicroseconds() / 1000);
      speech.noteStruck(note);
    }
    // Long enough for the chords still waiting to be said before the comparison.
    clock.advance(5000);
    EXPECT_EQ(said, c.said) << c.what;
  }
}

TEST(NoteSpeech, OffSaysNothingAndDropsTheChordWaiting) {
  platform::ManualClock clock;
  std::vector<QString> said;
  NoteSpeech speech(clock, [](int note) { return QString::number(note); },
                    [&](const QString& words) { said.push_back(words); });
  // Three notes, one for each state: 60 is waiting when speech goes off and is dropped, 62 is
  // struck while it is off, and 64 comes after it is on again. Only 64 may be heard, so nothing
  // old is made up for later.
  speech.noteStruck(60);
  speech.setEnabled(false);
  speech.noteStruck(62);
  clock.advance(1000);
  EXPECT_TRUE(said.empty());
  speech.setEnabled(true);
  speech.noteStruck(64);
  clock.advance(1000);
  EXPECT_EQ(said, std::vector<QString>{"64"});
}

TEST(WindowSpeech, TheWindowSaysTheNotesPlayedAndWhatStartsAndEnds) {
  // The expected words are English, so the language is fixed whatever the surroundings use.
  const ScopedLanguage english(platform::Language::English);
  WindowRig rig;
  rig.show();
  window::MainWindow& w = rig.window();
  window::Announcer& announcer = w.announcer();
  instrument::Instrument& m = rig.instrument();

  m.lowerKeyboard().playKey(24, 1);  // base note 36 + 24: middle C
  // 36 + 28 is 64, the E above middle C. Both keys go down with no time between them, so they are
  // one chord.
  m.lowerKeyboard().playKey(28, 1);
  rig.advance(NoteSpeech::kGapMs);
  EXPECT_EQ(announcer.lastSaid(), "C4 E4");

  w.button(Button::Random).click();
  EXPECT_EQ(announcer.lastSaid(), "Random player on");
  rig.advance(2000);
  EXPECT_EQ(announcer.lastSaid(), "Random player on") << "the random player's notes are not spoken";
  w.button(Button::Random).click();
  EXPECT_EQ(announcer.lastSaid(), "Random player off");

  w.button(Button::Record).click();
  // Record first asks for the song's names; recording begins, and is announced, only once OK is
  // clicked.
  w.songNamePanel().okButton().click();
  EXPECT_EQ(announcer.lastSaid(), "Recording");
  // Three keys 20 ms apart, which the words at the end of the recording must count as three notes.
  for (int key : {24, 26, 28}) {
    m.lowerKeyboard().playKey(key, 1);
    rig.advance(20);
  }
  w.button(Button::Record).click();
  EXPECT_EQ(announcer.lastSaid(), "Recording ended: 3 notes");
  // Lets the keys just played be spoken before playback begins, so their chord does not come later
  // and replace the words being checked.
  rig.advance(NoteSpeech::kGapMs);

  w.button(Button::Play).click();
  EXPECT_EQ(announcer.lastSaid(), "Playing");
  rig.advance(3000);
  EXPECT_EQ(announcer.lastSaid(), "Playback ended") << "the song's notes are not spoken";

  QComboBox& keys = w.soundPanel().transposeList();
  // The list climbs in semitones from C, so index 2 is D. The signal is emitted by hand, as
  // setting the index alone is not a player's choice.
  keys.setCurrentIndex(2);
  emit keys.activated(2);
  EXPECT_EQ(announcer.lastSaid(), "Key: D");
}

// The lists tell Orca their chosen entry, in full, as their text.
TEST(WindowSpeech, AListsTextIsItsChosenEntryInFull) {
  const ScopedLanguage english(platform::Language::English);
  WindowRig rig;
  window::ListBox& instruments = rig.window().soundPanel().instrumentList();
  instruments.setCurrentIndex(24);
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&instruments);
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->textInterface(), nullptr);
  // Asks for the full range of characters, as a screen reader may, so a shortened name would show
  // up here.
  const QString whole = face->textInterface()->text(0, face->textInterface()->characterCount());
  EXPECT_EQ(whole, "Acoustic Guitar (nylon)");
  EXPECT_EQ(face->childCount(), 1) << "the open list is its child";
}

}  // namespace
