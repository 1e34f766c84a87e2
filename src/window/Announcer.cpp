// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Announcer.h"

#include "window/WindowAccessibility.h"

namespace window {

namespace {

// One pixel in the corner, painting nothing and taking no input.
void makeInvisible(QWidget& widget) {
  widget.setGeometry(0, 0, 1, 1);
  widget.setAttribute(Qt::WA_TransparentForMouseEvents);
  widget.setFocusPolicy(Qt::NoFocus);
}

}  // namespace

Announcement::Announcement(QWidget* statusBar) : QWidget(statusBar) {
  makeInvisible(*this);
  hide();
}

Announcer::Announcer(QWidget* window) : QWidget(window) {
  installWindowAccessibility();
  setObjectName("announcer");
  makeInvisible(*this);
  for (Announcement*& announcement : announcements_) announcement = new Announcement(this);
}

void Announcer::say(const QString& sentence) {
  if (sentence.isEmpty()) return;
  // Shown again, the same sentence is spoken again.
  Announcement* announcement = announcements_[next_];
  next_ = (next_ + 1) % announcements_.size();
  announcement->hide();
  announcement->setAccessibleName(sentence);
  announcement->show();
  lastSaid_ = sentence;
}

}  // namespace window
