// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the window says to a screen reader of its own accord, whichever
// control has the focus: a struck note, "Recording", "Playback ended". Orca
// speaks a notification each time it is shown, and without its role's name
// when it stands in a status bar: the announcer is an invisible status bar
// whose notifications are shown in turn, each named with a sentence. Orca
// reads the name when it comes to the event, so sentences said in one breath
// ("Playing", then the first note) each need a notification of their own.
#include <QWidget>
#include <array>

namespace window {

// The sentence said last, as a notification.
class Announcement : public QWidget {
  Q_OBJECT
 public:
  explicit Announcement(QWidget* statusBar);

 protected:
  void paintEvent(QPaintEvent*) override {}
};

class Announcer : public QWidget {
  Q_OBJECT
 public:
  explicit Announcer(QWidget* window);

  void say(const QString& sentence);
  // What was said last (empty before the first).
  QString lastSaid() const { return lastSaid_; }

 protected:
  void paintEvent(QPaintEvent*) override {}

 private:
  std::array<Announcement*, 4> announcements_{};
  std::size_t next_ = 0;
  QString lastSaid_;
};

}  // namespace window
