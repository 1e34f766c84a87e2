// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FirstFrame.h"

#include <QEvent>
#include <QTimer>

#include "instrument/Instrument.h"
#include "window/MainWindow.h"

namespace {

// Waits as an event filter for the window's first paint, then queues a single openSong and deletes
// itself. Being the window's child, it goes with a window that was never painted.
class FirstFrame : public QObject {
 public:
  FirstFrame(window::MainWindow& window, QString song) : QObject(&window), window_(window), song_(std::move(song)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // The flag keeps a second paint, arriving before the queued call, from opening the song twice.
    if (event->type() == QEvent::Paint && !opening_) {
      opening_ = true;
      // Queued: runs once this frame is painted.
      QTimer::singleShot(0, this, [this] {
        window_.openSong(song_);
        deleteLater();
      });
    }
    return false;
  }

 private:
  window::MainWindow& window_;
  QString song_;
  bool opening_ = false;
};

}  // namespace

void openOnceDrawn(window::MainWindow& window, const QString& song) {
  window.installEventFilter(new FirstFrame(window, song));
}
