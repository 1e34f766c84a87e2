// SPDX-License-Identifier: GPL-3.0-or-later
// The other machine's playing on this instrument, on the manual clock: each
// note on the keyboard its channel says, whichever is active and whatever
// the split; the peer's instrument; our own notes undisturbed; a recording
// with both; and when the peer goes (or sends All Notes Off), every note it
// started ends at once and its keys go dark; a note whose note-off was lost
// on the network ends with its release countdown, its key dark.
#include <gtest/gtest.h>

#include "midi/InputEvent.h"
#include "midi/Message.h"
#include "support/InstrumentRig.h"

namespace {

using instrument::Button;
using instrument::Instrument;

// The other machine's messages, as they arrive while playing together.
void playFromPeer(Instrument& w, std::initializer_list<midi::Message> list) {
  std::vector<midi::InputEvent> events;
  for (const midi::Message& m : list) events.push_back({midi::InputSource::Peer, m});
  w.playIncoming(events);
}
void peerGone(Instrument& w) { w.playIncoming({midi::InputEvent::gone(midi::InputSource::Peer)}); }

class PlayTogetherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.show();
    rig.takeSent();
  }
  InstrumentRig rig;
  Instrument& w = rig.instrument();
};

TEST_F(PlayTogetherTest, EachNotePlaysTheKeyboardOfItsChannel) {
  w.setSplitNote(80);  // a split would send both to the lower keyboard; the channel decides
  struct Case {
    midi::Message message;
    bool lowerDown, upperDown;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {{0x90, 60, 100}, true, false, {"90 3C 64"}},  // the peer's lower keyboard, at its velocity
      // its upper, on our upper, which becomes active (the panel sends its piano again, as for any strike)
      {{0x91, 62, 100}, true, true, {"B1 00 00", "C1 0C 00", "91 3E 64"}},
      {{0x95, 64, 100}, true, true, {}},             // no keyboard's channel
      {{0x80, 60, 0}, false, true, {}},              // a key let go; the note rings its countdown
      {{0x91, 62, 0}, false, false, {}},
  };
  for (const Case& c : cases) {
    playFromPeer(w, {c.message});
    EXPECT_EQ(w.lowerKeyboard().isKeyDown(24), c.lowerDown) << int(c.message.status());
    EXPECT_EQ(w.upperKeyboard().isKeyDown(26), c.upperDown) << int(c.message.status());
    EXPECT_EQ(rig.takeSent(), c.sent) << int(c.message.status());
  }
  EXPECT_EQ(&w.activeKeyboard(), &w.upperKeyboard()) << "the side played last is active, as for any strike";
}

TEST_F(PlayTogetherTest, ThePeersInstrumentPlaysOnTheKeyboardItChoseItFor) {
  w.lowerKeyboard().playKey(10, 1);  // ours: the lower keyboard is active
  rig.takeSent();
  playFromPeer(w, {{0xC1, 40, 0}});  // the peer's upper keyboard took the violin
  EXPECT_EQ(w.upperKeyboard().instrument(), 40);
  EXPECT_EQ(w.panel().state().instrumentChoice, 0) << "the panel still shows the lower keyboard";
  playFromPeer(w, {{0xC0, 19, 0}});
  EXPECT_EQ(w.lowerKeyboard().instrument(), 19);
  EXPECT_EQ(w.panel().state().instrumentChoice, 19) << "and shows it on the active one";
  EXPECT_EQ(rig.takeSent(), (std::vector<std::string>{"B1 00 00", "C1 28 00", "B0 00 00", "C0 13 00"}));
}

TEST_F(PlayTogetherTest, WhenThePeerGoesEveryNoteItStartedEndsAtOnceAndOursPlayOn) {
  w.lowerKeyboard().playKey(5, 100);  // our own note, held
  playFromPeer(w, {{0x90, 60, 100}, {0x91, 70, 100}, {0xB1, 64, 127}});
  playFromPeer(w, {{0x90, 62, 100}, {0x80, 62, 0}});  // let go, still ringing
  rig.takeSent();
  ASSERT_TRUE(w.lowerKeyboard().isKeyDown(24));

  peerGone(w);
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_FALSE(w.upperKeyboard().isKeyDown(34));
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(5)) << "our own key stays down";
  auto sent = rig.takeSent();
  std::sort(sent.begin(), sent.end());
  EXPECT_EQ(sent, (std::vector<std::string>{"80 3C 00", "80 3E 00", "81 46 00", "B0 40 00", "B0 42 00", "B0 43 00",
                                            "B1 40 00", "B1 42 00", "B1 43 00"}))
      << "the notes it holds and rings, and the pedals on the channels it used, as for any source gone; not ours";
  EXPECT_TRUE(rig.output.isSounding(0, 41));
  peerGone(w);
  EXPECT_TRUE(rig.takeSent().empty()) << "nothing is owed twice";

  playFromPeer(w, {{0x90, 60, 100}});
  rig.takeSent();
  playFromPeer(w, {{0xB3, 123, 0}});  // All Notes Off, on any channel of ours or not: channel 3 is none
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(24)) << "a channel no keyboard sends on is dropped";
  playFromPeer(w, {{0xB0, 123, 0}});
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_EQ(rig.takeSent(), std::vector<std::string>{"80 3C 00"});
}

TEST_F(PlayTogetherTest, ANoteOffLostOnTheWayEndsWithTheCountdownAndItsKeyGoesDark) {
  playFromPeer(w, {{0x90, 60, 100}, {0x91, 70, 100}});  // their note-offs never arrive
  rig.advance(500);
  EXPECT_TRUE(w.lowerKeyboard().isKeyDown(24)) << "lit while its countdown runs";
  EXPECT_TRUE(rig.output.isSounding(0, 60));
  rig.advance(1500);  // past the release countdown (11 steps of 100 ms)
  EXPECT_FALSE(w.lowerKeyboard().isKeyDown(24));
  EXPECT_FALSE(w.upperKeyboard().isKeyDown(34));
  EXPECT_FALSE(rig.output.isSounding(0, 60));
  EXPECT_FALSE(rig.output.isSounding(1, 70));
  rig.takeSent();
  playFromPeer(w, {{0x80, 60, 0}});  // a note-off that comes late ends nothing more
  EXPECT_TRUE(rig.takeSent().empty());
}

TEST_F(PlayTogetherTest, ARecordingHasBothPlayersNotes) {
  w.clickButton(Button::Record);
  w.recording().confirmSongName({});
  rig.advance(5);
  w.lowerKeyboard().playKey(24, 1);       // ours: C
  rig.advance(500);
  playFromPeer(w, {{0x90, 64, 100}});    // the peer's: E, on the same keyboard
  rig.advance(500);
  playFromPeer(w, {{0x91, 67, 100}});    // and G on the upper
  rig.advance(500);
  w.clickButton(Button::Record);
  rig.advance(2000);
  rig.takeSent();

  w.playback().playSong();
  std::vector<std::string> onsets;
  for (int ms = 0; ms < 3000; ++ms) {
    rig.advance(1);
    for (const std::string& m : rig.takeSent())
      if (m.rfind("90 ", 0) == 0 || m.rfind("91 ", 0) == 0) onsets.push_back(m);
  }
  EXPECT_EQ(onsets, (std::vector<std::string>{"90 3C 7F", "90 40 7F", "91 43 7F"}));
}

}  // namespace
