// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sentences about where the sound goes: the line that says what plays,
// what the player is told when the sound went elsewhere on its own, and a
// soundfont refused. The output supervisor gives the facts; these words.
#include <QCoreApplication>
#include <QString>

#include "midi/OutputSupervisor.h"

namespace window {

class SoundWording {
  Q_DECLARE_TR_FUNCTIONS(SoundWording)

 public:
  // One line: what sounds, and how.
  static QString nowPlaying(const midi::OutputSupervisor::Playing& playing);
  // Tastiva's own port, which other programs connect to, by name.
  static QString ownPortName();
  // One sentence: the sound went elsewhere, why, and where it plays now.
  static QString fellBack(midi::OutputSupervisor::FallBack why, const midi::OutputSupervisor::Playing& playing);
  static QString soundfontRefused(const QString& path);
  // The line in the main window's display: what keeps the instrument from
  // sounding as chosen (nothing sounds, a soundfont refused); empty while
  // all is well.
  static QString windowLine(const midi::OutputSupervisor::Playing& playing);
};

}  // namespace window
