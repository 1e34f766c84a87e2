// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens a song right after the window has drawn itself for the first time.
// That first frame takes tens of milliseconds; started before it, the song's
// first tick would come that much late and the next ones hurry after it.
#include <QString>

namespace window {
class MainWindow;
}

void openOnceDrawn(window::MainWindow& window, const QString& song);
