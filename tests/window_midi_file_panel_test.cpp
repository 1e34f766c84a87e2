// SPDX-License-Identifier: GPL-3.0-or-later
// The "MIDI file" panel, offscreen: it shows itself when a MIDI file opens
// and from the window's menu, lists the parts with their names, note counts
// and ranges, and its choices of a keyboard's part and of the parts that
// sound change what the instrument then sends and lights.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "support/BothKeyboardsRun.h"
#include "support/InstrumentRig.h"
#include "support/MidiFiles.h"
#include "support/SongBytes.h"
#include "window/MidiFilePanel.h"

namespace {

using instrument::Button;
using window::MidiFilePanel;

class MidiFilePanelTest : public testsupport::MidiFilesSuite {
 protected:
  void SetUp() override { rig.show(); }
  WindowRig rig;
};

TEST_F(MidiFilePanelTest, ShowsTheOpenedFilesPartsAndItsMenuEntryShowsItAgain) {
  EXPECT_EQ(rig.window().midiFilePanel(), nullptr) << "made on first use";
  rig.window().openSong(path("type1_hands.mid"));
  MidiFilePanel* panel = rig.window().midiFilePanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->windowTitle(), "MIDI file");

  const struct {
    const char* name;
    const char* notes;
    const char* range;
  } rows[] = {{"Piano RH", "14", "G4 to G5"}, {"Piano LH", "5", "E3 to B3"}, {"Drums (drums)", "32", "C2 to F♯2"}};
  QTableWidget& table = panel->partTable();
  ASSERT_EQ(table.rowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(table.item(row, MidiFilePanel::Name)->text(), QString::fromUtf8(rows[row].name));
    EXPECT_EQ(table.item(row, MidiFilePanel::Notes)->text(), QString::fromUtf8(rows[row].notes));
    EXPECT_EQ(table.item(row, MidiFilePanel::Range)->text(), QString::fromUtf8(rows[row].range));
    EXPECT_EQ(table.item(row, MidiFilePanel::Sounds)->checkState(), Qt::Checked);
  }
  EXPECT_EQ(panel->lowerList().currentText(), "Piano LH");
  EXPECT_EQ(panel->upperList().currentText(), "Piano RH");

  panel->hide();
  auto* entry = rig.window().findChild<QAction*>("midiFileEntry");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "MIDI file…");
  entry->trigger();
  EXPECT_TRUE(panel->isVisible());

  // Another MIDI file opened: the panel shows its parts.
  rig.instrument().clickButton(Button::Stop);
  rig.window().openSong(path("type0_two_channels.mid"));
  EXPECT_EQ(table.rowCount(), 2) << "the panel follows the file opened";
  // A song opened after it: no MIDI file, no parts.
  rig.instrument().clickButton(Button::Stop);
  const QString song = folder_->filePath("song.kzl");
  ASSERT_TRUE(testsupport::writeFile(song, testsupport::songBytes("Song", "Me", {{"24", "10"}})));
  rig.window().openSong(song);
  ASSERT_FALSE(rig.instrument().midiFile().isOpen());
  EXPECT_EQ(table.rowCount(), 0);
  EXPECT_FALSE(panel->lowerList().isEnabled());
}

// The upper keyboard set to the left hand and the left hand muted: its notes
// light both keyboards but are not sent; the right hand lights nothing and
// still sounds; the display names the shown parts.
TEST_F(MidiFilePanelTest, ChoosingAKeyboardsPartAndMutingOneChangeWhatIsSentAndLit) {
  rig.window().openSong(path("type1_hands.mid"));
  rig.instrument().clickButton(Button::Stop);
  MidiFilePanel& panel = *rig.window().midiFilePanel();
  panel.upperList().setCurrentIndex(panel.upperList().findText("Piano LH"));
  panel.partTable().item(1, MidiFilePanel::Sounds)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(rig.instrument().midiFile().muted(1));
  EXPECT_FALSE(rig.instrument().midiFile().muted(0));
  EXPECT_EQ(rig.instrument().recording().songNames().performer, QStringLiteral("Piano LH · Piano LH"));

  rig.takeSent();
  rig.instrument().clickButton(Button::Play);
  const testsupport::BothKeyboardsRun run = testsupport::runWithBothKeyboardsAlike(rig, 20000);
  EXPECT_FALSE(rig.instrument().midiFile().playing());
  EXPECT_GT(run.keysLit, 0) << "the muted left hand lights its keys";
  EXPECT_EQ(run.noteOns.count(1), 0u) << "the left hand (channel 2) muted";
  EXPECT_EQ(run.noteOns.at(0), 14) << "the right hand sounds";
  EXPECT_EQ(run.noteOns.at(9), 32) << "the drums sound";

  // Unmuted again in the panel, it sounds again.
  panel.partTable().item(1, MidiFilePanel::Sounds)->setCheckState(Qt::Checked);
  EXPECT_FALSE(rig.instrument().midiFile().muted(1));
}

// "Wait for me", the hands it waits for and the tempo act on the file at
// once, and the panel shows what the file keeps of them, for the next file too.
TEST_F(MidiFilePanelTest, PractisingIsChosenInThePanel) {
  rig.window().openSong(path("practice.mid"));
  MidiFilePanel& panel = *rig.window().midiFilePanel();
  instrument::MidiFilePart& file = rig.instrument().midiFile();
  EXPECT_EQ(panel.waitForMeBox().text(), "Wait for me");
  EXPECT_FALSE(panel.waitForMeBox().isChecked());
  EXPECT_EQ(panel.handsList().currentText(), "Both hands");
  EXPECT_EQ(panel.tempoBox().value(), 100);
  EXPECT_EQ(panel.tempoBox().minimum(), 50);
  EXPECT_EQ(panel.tempoBox().maximum(), 150);

  panel.handsList().setCurrentIndex(1);
  EXPECT_EQ(file.practisedHands(), instrument::PractisedHands::Right);
  EXPECT_EQ(panel.handsList().currentText(), "Right hand (upper keyboard)");
  panel.tempoBox().setValue(75);
  EXPECT_EQ(file.tempoPercent(), 75);
  ASSERT_TRUE(file.playing());
  EXPECT_FALSE(rig.instrument().upperKeyboard().isEnabled()) << "it plays: the keyboards wait";
  panel.waitForMeBox().setChecked(true);
  EXPECT_TRUE(file.practising());
  EXPECT_TRUE(rig.instrument().upperKeyboard().isEnabled()) << "the player plays along";
  panel.waitForMeBox().setChecked(false);
  EXPECT_FALSE(file.practising());
  EXPECT_FALSE(rig.instrument().upperKeyboard().isEnabled());

  file.setWaitForMe(true);
  file.setTempoPercent(140);
  rig.instrument().clickButton(Button::Stop);  // no file opens while one plays
  rig.window().openSong(path("type1_hands.mid"));
  EXPECT_TRUE(panel.waitForMeBox().isChecked());
  EXPECT_EQ(panel.tempoBox().value(), 140);
  EXPECT_EQ(panel.handsList().currentText(), "Right hand (upper keyboard)");
  EXPECT_TRUE(file.practising()) << "the next file is practised from its start";
}

}  // namespace
