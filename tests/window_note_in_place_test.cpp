// SPDX-License-Identifier: GPL-3.0-or-later
// The note that the sound went away: told again while it shows, the one box
// takes the new sentence (a sound server restarted four times leaves one box);
// once the player closed it, the next telling opens a box again.
#include <QApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

#include "window/NoteInPlace.h"

namespace {

int boxesShown() {
  int shown = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(widget) && widget->isVisible()) ++shown;
  return shown;
}

TEST(NoteInPlace, ToldAgainTheBoxThatShowsTakesTheNewSentence) {
  window::NoteInPlace note;
  for (int restart = 1; restart <= 4; ++restart) {
    note.tell(QString("The sound went away (%1).").arg(restart));
    EXPECT_EQ(boxesShown(), 1) << "after restart " << restart;
  }
  ASSERT_NE(note.box(), nullptr);
  EXPECT_EQ(note.box()->text(), "The sound went away (4).");

  note.box()->close();  // the player's Ok
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(note.box(), nullptr);
  EXPECT_EQ(boxesShown(), 0);
  note.tell("The sound went away again.");
  EXPECT_EQ(boxesShown(), 1);
  EXPECT_EQ(note.box()->text(), "The sound went away again.");
  note.box()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
