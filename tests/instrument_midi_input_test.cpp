// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI keyboard playing the instrument on the manual clock: which key a
// note strikes and on which keyboard, the split, its velocity, a note held
// until its note-off (which ends what its note-on struck, whatever changed),
// the controllers passed on and where a pedal-up goes, a program change as a
// choice in the list, what is dropped, a source gone and the panics, and a
// recording made from the input.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <functional>

#include "keyboard/ScanCodeTable.h"
#include "midi/InputEvent.h"
#include "support/InstrumentRig.h"

namespace {

using instrument::Button;
using instrument::Instrument;

// Wraps the raw bytes in a batch of one event, the form playIncoming takes. data2 may be left out
// for messages with a single data byte, such as a program change, and source matters only to the
// test that plays two sources at once.
std::vector<midi::InputEvent> message(std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0,
                                      midi::InputSource source = midi::InputSource::OwnJackPort) {
  return {{source, {status, data1, data2}}};
}

// Puts several messages, in the order given, into one batch that reaches the instrument in a
// single playIncoming call, as if all came from the same source.
std::vector<midi::InputEvent> messages(std::initializer_list<midi::Message> list) {
  std::vector<midi::InputEvent> events;
  for (const midi::Message& m : list) events.push_back({midi::InputSource::OwnJackPort, m});
  return events;
}

class MidiInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.show();
    // Discards whatever showing the window sent, so that a test's first takeSent holds only what
    // the test itself caused.
    rig.takeSent();
  }
  InstrumentRig rig;
  // Bound to the rig's instrument, so it must stay declared after rig: members are initialised in
  // the order of their declaration.
  Instrument& w = rig.instrument();
};

TEST_F(MidiInputTest, ANoteStrikesTheKeyOfItsNumberAndSoundsUntilItsNoteOff) {
  w.playIncoming(message(0x90, 60, 100));  // base note 36, no transpose: key 24
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"90 3C 64"}) << "its own velocity at full volume";
  // Far longer than the release countdown, which has ended a note by 1500 ms in the test of the
  // instrument's note length, so silence here means that no countdown is running.
  rig.advance(3000);
  EXPECT_TRUE(rig.takeSent().empty()) << "held: no release countdown ends it";
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(24)) << "lit as long as it is held";
  // The release velocity of 64 is not passed on: the note-off goes out with 00.
  w.playIncoming(message(0x80, 60, 64));
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"}) << "ended by its note-off, at once";
  // Time enough for a countdown left running by mistake to show itself as a second note-off.
  rig.advance(1500);
  EXPECT_TRUE(rig.takeSent().empty());

  w.playIncoming(message(0x90, 62, 90));
  w.playIncoming(message(0x90, 62, 0));  // a note-on of velocity 0 is a note-off
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(26));
}

TEST_F(MidiInputTest, NotesOffTheKeyboardPlayNothingAndTransposeMoveTheKey) {
  // With base note 36 the keys 0 to 64 cover the notes 36 to 100, so 35 and 101 lie just outside
  // either end; 0 and 127 are the limits of a MIDI data byte.
  for (int note : {35, 101, 0, 127}) w.playIncoming(message(0x90, std::uint8_t(note), 100));
  EXPECT_TRUE(rig.takeSent().empty());
  w.panel().selectTranspose(2);
  rig.takeSent();
  // With transpose 2 key 0 sounds note 38, so note 62 is key 62 - 38 = 24. The pitch sent is still
  // the one played, 3E = 62; only the key that lights has moved.
  w.playIncoming(message(0x90, 62, 100));
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"90 3E 64"});
}

TEST_F(MidiInputTest, TheSplitNoteSendsLowNotesToTheLowerKeyboardAndTheRestToTheUpper) {
  // The split note itself belongs to the upper side: 59 strikes key 23 below, 60 strikes key 24
  // above.
  w.setSplitNote(60);
  w.playIncoming(message(0x90, 59, 100));
  w.playIncoming(message(0x90, 60, 100));
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(23));
  EXPECT_TRUE(w.upperKeyboard().isKeyDown(24));
  // Only the first and last messages are compared, because the change of active keyboard may send
  // others between the two strikes, such as a program change when the instruments differ.
  const auto sent = rig.takeSent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "90 3B 64");
  EXPECT_EQ(sent.back(), "91 3C 64") << "the upper keyboard's channel";
  EXPECT_EQ(&w.activeKeyboard(), &w.upperKeyboard()) << "the side played last is active";
}

TEST_F(MidiInputTest, ControllersGoOnTheActiveChannelAndAProgramChangeChoosesTheInstrument) {
  w.upperKeyboard().playKey(30, 1);  // the upper keyboard (channel 1) becomes active
  rig.takeSent();
  // The incoming channels 3, 5 and 0 are all replaced by the active keyboard's channel 1, while
  // the data bytes stay as they are. No note 60 is held here, so its key pressure also takes the
  // active channel.
  w.playIncoming(messages({{0xE3, 0x00, 0x50}, {0xB5, 64, 127}, {0xB0, 1, 20}, {0xB0, 11, 90}, {0xB0, 7, 10}, {0xA0, 60, 5},
                  {0xD0, 30, 0}}));
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"E1 00 50", "B1 40 7F", "B1 01 14", "B1 0B 5A", "B1 07 0A",
                                                      "A1 3C 05", "D1 1E 00"}))
      << "pitch bend, sustain, modulation, expression, volume and pressure pass";
  w.playIncoming(messages({{0xB0, 10, 64}, {0xB0, 74, 20}, {0xF0, 1, 2}}));
  EXPECT_TRUE(rig.takeSent().empty()) << "other controllers and system messages are dropped";
  w.playIncoming(message(0xC0, 40));
  EXPECT_EQ(w.panel().state().instrumentChoice, 40);
  EXPECT_EQ(w.upperKeyboard().instrument(), 40);
  // The choice goes out as a bank select of 0 followed by program 0x28 = 40, both on the active
  // keyboard's channel.
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B1 00 00", "C1 28 00"}));
}

TEST_F(MidiInputTest, ARecordingMadeFromTheInputPlaysBackTheSameKeysWithTheirGaps) {
  w.clickButton(Button::Record);
  w.recording().confirmSongName({});
  rig.advance(5);
  // Each note is held for 250 ms and followed by 250 ms of rest, so the strikes lie 500 ms apart,
  // the gap the playback must show.
  const int notes[] = {60, 62, 64, 65};
  for (int note : notes) {
    w.playIncoming(message(0x90, std::uint8_t(note), 100));
    rig.advance(250);
    w.playIncoming(message(0x80, std::uint8_t(note), 0));
    rig.advance(250);
  }
  w.clickButton(Button::Record);
  // Lets whatever still runs come to its end, so that the messages collected below come from the
  // playback alone.
  rig.advance(2000);
  rig.takeSent();

  w.playback().playSong();
  std::vector<std::pair<std::int64_t, std::string>> onsets;
  std::vector<std::int64_t> ends;
  // The clock moves 1 ms at a time so that each message can be stamped with the time it went out.
  // 3000 ms is enough: the fourth strike comes about 1500 ms after the first and ends about 1100
  // ms later.
  for (int ms = 0; ms < 3000; ++ms) {
    rig.advance(1);
    for (const std::string& m : rig.takeSent()) {
      // rfind with position 0 matches only at the start of the text, so this tests for a note-on
      // on channel 0.
      if (m.rfind("90 ", 0) == 0) onsets.emplace_back(rig.clock.nowMilliseconds(), m);
      if (m.rfind("80 ", 0) == 0) ends.push_back(rig.clock.nowMilliseconds());
    }
  }
  ASSERT_EQ(onsets.size(), 4u);
  // The input's velocity of 100 (64 in hex) does not come back: the song sounds at 7F.
  EXPECT_EQ(onsets[0].second, "90 3C 7F") << "a song plays at the keyboard's volume";
  EXPECT_EQ(onsets[3].second, "90 41 7F");
  for (std::size_t i = 1; i < onsets.size(); ++i)
    EXPECT_NEAR(onsets[i].first - onsets[i - 1].first, 500, 10) << "within one tick of 500 ms";
  ASSERT_EQ(ends.size(), 4u);
  // The 250 ms for which the key was held do not set the length heard. The countdown does, at
  // about eleven ticks of 100 ms, and the tolerance allows one tick either way.
  EXPECT_NEAR(ends[0] - onsets[0].first, 1100, 110) << "played back with the release countdown, as every song is";
}

TEST_F(MidiInputTest, WithTheInstrumentsNoteLengthTheReleaseCountdownEndsTheNote) {
  w.setInputOptions({platform::InputVelocity::Played, platform::InputNoteLength::Instrument,
                     platform::SplitControllers::Both});
  w.playIncoming(message(0x90, 60, 100));
  rig.takeSent();
  rig.advance(300);
  w.playIncoming(message(0x80, 60, 64));
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_TRUE(rig.takeSent().empty()) << "the note ends on its release countdown, as after a key-up";
  // Reaches past a countdown of about 1100 ms even when that is counted from the key-up.
  rig.advance(1200);
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"});
}

TEST_F(MidiInputTest, ANoteSoundsItsVelocityScaledByTheVolumeKnobOrTheKnobsAlone) {
  // Played gives velocity * volume / 127: 20 at volume 64 is 10.08 and goes out as 0A. The result
  // never falls below 1, as 100 at volume 0 shows, because a note-on of velocity 0 would be a
  // note-off. Fixed ignores the velocity played and sends the volume itself.
  const struct {
    platform::InputVelocity setting;
    std::int16_t volume;
    int played;
    std::string sent;
  } cases[] = {
      {platform::InputVelocity::Played, 127, 20, "90 3C 14"},  {platform::InputVelocity::Played, 127, 64, "90 3C 40"},
      {platform::InputVelocity::Played, 127, 127, "90 3C 7F"}, {platform::InputVelocity::Played, 64, 20, "90 3C 0A"},
      {platform::InputVelocity::Played, 64, 64, "90 3C 20"},   {platform::InputVelocity::Played, 64, 127, "90 3C 40"},
      {platform::InputVelocity::Played, 64, 1, "90 3C 01"},    {platform::InputVelocity::Played, 0, 100, "90 3C 01"},
      {platform::InputVelocity::Fixed, 64, 20, "90 3C 40"},    {platform::InputVelocity::Fixed, 127, 1, "90 3C 7F"},
  };
  for (const auto& c : cases) {
    w.setInputOptions({c.setting, platform::InputNoteLength::Held, platform::SplitControllers::Both});
    w.panel().applyVelocity(c.volume);
    rig.takeSent();
    w.playIncoming(message(0x90, 60, std::uint8_t(c.played)));
    w.playIncoming(message(0x80, 60, 0));
    const auto sent = rig.takeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), c.sent) << "velocity " << c.played << " at volume " << c.volume;
  }
  // The last case left the volume at 127 and played a velocity of 1; the strike must sound at 7F,
  // so nothing of the input's velocity lingers.
  w.lowerKeyboard().playKey(24, 1);
  EXPECT_EQ(rig.takeSent().front(), "90 3C 7F") << "a key played otherwise keeps the knob's velocity";
}

// Whatever changed while it was held, a note-off ends the note its note-on
// sounded and lets go of the key it lit.
TEST_F(MidiInputTest, ANoteOffEndsWhatItsNoteOnStruckWhateverChangedMeanwhile) {
  // Each change would send note 64 elsewhere if its note-off were looked up afresh: base note 48
  // makes it key 16, transpose 3 makes it key 25, the split moves it to the upper keyboard, and a
  // key played there makes that keyboard the active one.
  const struct {
    const char* change;
    std::function<void(Instrument&)> make;
  } cases[] = {
      {"octave", [](Instrument& i) { i.panel().applyBaseNote(48); }},
      {"transpose", [](Instrument& i) { i.panel().selectTranspose(3); }},
      {"split", [](Instrument& i) { i.setSplitNote(60); }},
      {"a key on the other keyboard", [](Instrument& i) { i.upperKeyboard().playKey(10, 1); }},
  };
  for (const auto& c : cases) {
    InstrumentRig fresh;
    fresh.show();
    Instrument& i = fresh.instrument();
    // No split: the note goes to the active keyboard, here the lower one.
    i.setSplitNote(std::nullopt);
    i.playIncoming(message(0x90, 64, 90));  // key 28 of the lower keyboard
    c.make(i);
    // The strike on the other keyboard runs out in this time, and takeSent then drops its messages
    // and those of the change itself.
    fresh.advance(2000);
    fresh.takeSent();
    i.playIncoming(message(0x80, 64, 0));
    const auto sent = fresh.takeSent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "80 40 00"), sent.end()) << c.change;
    // All keys are looked at, not just key 28, since a wrong lookup could leave any of them lit.
    for (int key = 0; key < keyboard::kKeyCount; ++key)
      EXPECT_FALSE(i.lowerKeyboard().isKeyDown(key)) << c.change << ": key " << key << " still drawn down";
    fresh.advance(2000);
    EXPECT_FALSE(fresh.output.anySounding()) << c.change;
  }
}

// Pedals and modulation follow the split's choice; a pedal-up goes wherever
// its pedal-down went, whichever side was played in between.
TEST_F(MidiInputTest, APedalUpGoesWherePedalDownWentAndASplitSendsPedalsToTheChosenSides) {
  const struct {
    std::optional<int> split;
    platform::SplitControllers sides;
    std::vector<std::string> down;
  } cases[] = {
      {std::nullopt, platform::SplitControllers::Both, {"B0 40 7F"}},  // the active, lower keyboard
      {60, platform::SplitControllers::Both, {"B0 40 7F", "B1 40 7F"}},
      {60, platform::SplitControllers::Lower, {"B0 40 7F"}},
      {60, platform::SplitControllers::Upper, {"B1 40 7F"}},
  };
  for (const auto& c : cases) {
    InstrumentRig fresh;
    fresh.show();
    Instrument& i = fresh.instrument();
    i.setSplitNote(c.split);
    i.setInputOptions({platform::InputVelocity::Played, platform::InputNoteLength::Held, c.sides});
    // Note 48 lies below the split, so the lower keyboard is the active one when the pedal goes
    // down.
    i.playIncoming(message(0x90, 48, 90));
    fresh.takeSent();
    i.playIncoming(message(0xB0, 64, 127));
    EXPECT_EQ(fresh.takeSent(), c.down);
    i.playIncoming(message(0x90, 72, 90));  // the upper side, or without a split the lower
    i.upperKeyboard().playKey(40, 1);       // the upper keyboard becomes active
    fresh.takeSent();
    i.playIncoming(message(0xB0, 64, 0));
    std::vector<std::string> up = c.down;
    // Offset 6 is the value byte: "B0 40 7F" becomes "B0 40 00", the pedal-up on the same channel.
    for (std::string& m : up) m.replace(6, 2, "00");
    EXPECT_EQ(fresh.takeSent(), up) << "the pedal-up where its pedal-down went";
    i.playIncoming(message(0xB0, 1, 30));
    const auto modulation = fresh.takeSent();
    // Only the number of messages is compared. Without a split modulation goes to one channel,
    // that of the keyboard active now, which is no longer the one the pedal went to.
    EXPECT_EQ(modulation.size(), c.split ? c.down.size() : 1u) << "modulation goes where pedals go";
  }
}

// A source that goes leaves nothing sounding: its notes end and its pedals
// lift on the channels it used; another source's notes play on.
TEST_F(MidiInputTest, ASourceGoneHasItsNotesEndedAndItsPedalsLifted) {
  w.setSplitNote(60);
  const auto own = midi::InputSource::OwnJackPort;
  const auto chosen = midi::InputSource::ChosenSource;
  w.playIncoming(message(0x90, 50, 90, own));
  w.playIncoming(message(0x90, 70, 90, own));
  w.playIncoming(message(0xB0, 64, 127, own));
  w.playIncoming(message(0x90, 55, 90, chosen));
  rig.takeSent();
  w.playIncoming({midi::InputEvent::gone(own)});
  // The notes end first, then controllers 64, 66 and 67 (sustain, sostenuto and soft pedal) are
  // set to 0 on both channels, although only sustain was pressed. All Notes Off is not among the
  // messages: on channel 0 it would also cut note 55 of the other source.
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"80 32 00", "81 46 00", "B0 40 00", "B0 42 00", "B0 43 00",
                                                      "B1 40 00", "B1 42 00", "B1 43 00"}));
  // With base note 36 and no transpose, a note's key is its number less 36.
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(50 - 36));
  EXPECT_FALSE(w.upperKeyboard().isKeyDown(70 - 36));
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(55 - 36)) << "the other source's note is held still";
  rig.advance(2000);
  EXPECT_TRUE(rig.output.isSounding(0, 55));
  w.playIncoming(message(0x80, 50, 0, own));
  EXPECT_TRUE(rig.takeSent().empty()) << "a note-off after its source went ends nothing more";
}

// The panics: the space bar lifts the pedals and sends All Notes Off on both
// keyboards' channels; All Notes Off, All Sound Off and Reset All
// Controllers from the input act on the keyboards it plays and pass on.
TEST_F(MidiInputTest, TheSpaceBarAndTheInputsPanicsLeaveNothingHeld) {
  w.setSplitNote(60);
  w.playIncoming(messages({{0x90, 50, 90}, {0x90, 70, 90}, {0xB0, 64, 127}}));
  rig.takeSent();
  rig.keys.press(keyboard::kSpaceBarScanCode);
  rig.advance(10);
  const auto sent = rig.takeSent();
  // The messages are looked for one by one, so neither their order nor others sent among them
  // matter here.
  for (const char* m : {"80 32 00", "81 46 00", "B0 40 00", "B0 42 00", "B0 43 00", "B0 7B 00", "B1 40 00",
                        "B1 42 00", "B1 43 00", "B1 7B 00"})
    EXPECT_NE(std::find(sent.begin(), sent.end(), m), sent.end()) << m << " not sent by the space bar";
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(50 - 36));
  EXPECT_FALSE(w.upperKeyboard().isKeyDown(70 - 36));
  rig.keys.release(keyboard::kSpaceBarScanCode);
  rig.advance(10);

  // 123 is All Notes Off and 120 All Sound Off. Both come in on channel 0 and must go out on both
  // keyboards' channels, as "B0 7B 00" and "B1 7B 00" for 123.
  for (std::uint8_t panic : {123, 120}) {
    w.playIncoming(messages({{0x90, 50, 90}, {0x90, 70, 90}}));
    rig.takeSent();
    w.playIncoming(message(0xB0, panic, 0));
    const auto after = rig.takeSent();
    const std::string both[] = {QString::asprintf("B0 %02X 00", panic).toStdString(),
                                QString::asprintf("B1 %02X 00", panic).toStdString()};
    for (const std::string& m : both)
      EXPECT_NE(std::find(after.begin(), after.end(), m), after.end()) << m << " not passed on";
    EXPECT_FALSE(w.lowerKeyboard().isKeyDown(50 - 36)) << int(panic);
    EXPECT_FALSE(w.upperKeyboard().isKeyDown(70 - 36)) << int(panic);
    rig.advance(2000);
    EXPECT_FALSE(rig.output.isSounding(0, 50)) << int(panic);
    EXPECT_FALSE(rig.output.isSounding(1, 70)) << int(panic);
  }

  w.playIncoming(message(0xB0, 64, 127));
  w.playIncoming(message(0xB0, 121, 0));
  // 121 is Reset All Controllers, 79 in hex. No separate pedal-up is sent before it, since the
  // reset itself releases the pedals in the device that receives it.
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B0 40 7F", "B1 40 7F", "B0 79 00", "B1 79 00"}));
}

TEST_F(MidiInputTest, AKeysPressureGoesWhereItsNoteSounds) {
  w.setSplitNote(60);
  w.playIncoming(message(0x90, 70, 90));  // the upper side
  w.lowerKeyboard().playKey(10, 1);       // the lower keyboard becomes active
  rig.takeSent();
  // The active channel is 0 by now, but the pressure follows the held note 70 to channel 1, unlike
  // the pressure for a note not held in the controllers test.
  w.playIncoming(message(0xA0, 70, 33));
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"A1 46 21"});
}

}  // namespace
