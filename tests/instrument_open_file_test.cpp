// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a song named from outside the instrument (the command line, the file
// manager): the open button's steps without its dialog.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>

#include "support/SongFileBytes.h"
#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"

namespace {

bool contains(const std::vector<std::string>& sent, const std::string& message) {
  return std::find(sent.begin(), sent.end(), message) != sent.end();
}

class OpenFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    rig.show();
    rig.takeSent();
  }
  // The default song names of the Chinese window.
  const ScopedLanguage chinese{platform::Language::Chinese};
  QTemporaryDir folder;
  InstrumentRig rig;
};

TEST_F(OpenFileTest, CopiesTheSongOverTheWorkingFileShowsItsNamesAndPlaysIt) {
  const QString path = folder.path() + "/歌.kzl";
  const QByteArray song = songBytes(QStringLiteral("小星星"), QStringLiteral("张三"), {{"@TonD", "1"}, {"24", "10"}});
  ASSERT_TRUE(writeFileBytes(path, song));

  rig.songFiles().open(path);

  EXPECT_EQ(fileBytes(rig.instrument().library().workingFile()), song);
  EXPECT_EQ(rig.instrument().recording().songNames().songName, QStringLiteral("小星星"));
  EXPECT_EQ(rig.instrument().recording().songNames().performer, QStringLiteral("张三"));
  EXPECT_TRUE(rig.instrument().playback().player().playing());
  EXPECT_EQ(rig.dialogs.opens, 0);
  rig.advance(10);
  EXPECT_TRUE(contains(rig.takeSent(), "90 3C 7F"));

  // The open button asks its own dialog again, proposing the song opened last.
  rig.instrument().playback().stop();
  rig.dialogs.answer.reset();
  rig.instrument().clickButton(instrument::Button::Open);
  EXPECT_EQ(rig.dialogs.opens, 1);
  EXPECT_EQ(rig.dialogs.proposedName, path);
}

TEST_F(OpenFileTest, AFileThatCannotBeCopiedChangesNothing) {
  const QByteArray working = songBytes("old", "one", {});
  ASSERT_TRUE(writeFileBytes(rig.instrument().library().workingFile(), working));

  EXPECT_EQ(rig.instrument().openSong(folder.path() + "/missing.kzl"), instrument::SongFileError::CannotRead);

  EXPECT_EQ(fileBytes(rig.instrument().library().workingFile()), working);
  EXPECT_EQ(rig.instrument().recording().songNames().songName, QStringLiteral("自由弹奏"));
  EXPECT_FALSE(rig.instrument().playback().player().playing());
}

}  // namespace
