// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: the program's version and licence, the soundfont that
// plays, and where the songs and the settings live. Shown without waiting.
#include <QString>

class QWidget;

namespace window {

struct AboutFacts {
  QString soundfont;  // empty when the built-in synthesizer does not play
  QString songsFolder;
  QString settingsFile;
};

QString aboutText(const AboutFacts& facts);
void showAboutBox(QWidget* parent, const AboutFacts& facts);

}  // namespace window
