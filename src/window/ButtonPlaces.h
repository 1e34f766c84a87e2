// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the window's picture buttons stand, in twips, in the order of
// instrument::Button, with the caption label above each: the window puts
// them there, and its background draws a well beneath each button. The
// caption and tooltip are source texts of the context "window::MainWindow".
#include <QtGlobal>

namespace window {

struct ButtonPlace {
  double left, top, width, height;
  const char* caption;
  double captionLeft, captionTop, captionWidth;
  const char* tooltip;
};

inline constexpr ButtonPlace kButtonPlaces[] = {
    {150, 4080, 420, 360, QT_TRANSLATE_NOOP("window::MainWindow", "Close"),
     165, 3780, 495, QT_TRANSLATE_NOOP("window::MainWindow", "Close Tastiva")},
    {720, 2400, 600, 270, QT_TRANSLATE_NOOP("window::MainWindow", "Record"),
     750, 2130, 735, QT_TRANSLATE_NOOP("window::MainWindow", "Record a song")},
    {1440, 2390, 600, 270, QT_TRANSLATE_NOOP("window::MainWindow", "Play"),
     1515, 2130, 735, QT_TRANSLATE_NOOP("window::MainWindow", "Play the song")},
    {2880, 2390, 600, 270, QT_TRANSLATE_NOOP("window::MainWindow", "Save"),
     2955, 2130, 735, QT_TRANSLATE_NOOP("window::MainWindow", "Save the song")},
    {3600, 2390, 600, 270, QT_TRANSLATE_NOOP("window::MainWindow", "Open"),
     3675, 2130, 735, QT_TRANSLATE_NOOP("window::MainWindow", "Open a song file")},
    {4320, 2390, 600, 270, QT_TRANSLATE_NOOP("window::MainWindow", "Names"),
     4395, 2130, 735, QT_TRANSLATE_NOOP("window::MainWindow", "Show or hide the key names")},
    {5040, 2390, 600, 270, QT_TRANSLATE_NOOP("window::MainWindow", "Mute"),
     5115, 2130, 735, QT_TRANSLATE_NOOP("window::MainWindow", "Auto-mute")},
    {2160, 2390, 600, 270, QT_TRANSLATE_NOOP("window::MainWindow", "Stop"),
     2235, 2130, 735, QT_TRANSLATE_NOOP("window::MainWindow", "Stop recording or playing")},
    {5760, 2390, 600, 270, QT_TRANSLATE_NOOP("window::MainWindow", "Lock"),
     5835, 2130, 735, QT_TRANSLATE_NOOP("window::MainWindow", "Lock the keyboard settings while a song plays")},
    {150, 3120, 420, 360, QT_TRANSLATE_NOOP("window::MainWindow", "Random"),
     180, 2760, 495, nullptr},
};

}  // namespace window
