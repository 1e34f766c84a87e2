// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The save and open dialogs of the song buttons: which folder and name they
// start from, their titles and file type, and the instrument's save or open
// with the path chosen. A cancelled dialog does nothing.
#include <QCoreApplication>
#include <QString>
#include <functional>

#include "instrument/InstrumentObserver.h"

namespace instrument {
class Instrument;
}
namespace platform {
class FileDialogs;
}

namespace window {

class SongFilePrompts {
  Q_DECLARE_TR_FUNCTIONS(SongFilePrompts)

 public:
  SongFilePrompts(instrument::Instrument& instrument, platform::FileDialogs& dialogs);

  void ask(instrument::SongFileAction action);
  // Opens `path` as the open dialog would have: a later dialog starts from it.
  void open(const QString& path);
  // Called after each MIDI file opened.
  void setMidiFileOpened(std::function<void()> opened) { midiFileOpened_ = std::move(opened); }

 private:
  void askSaveName();
  void askOpenName();

  instrument::Instrument& instrument_;
  platform::FileDialogs& dialogs_;
  // The name chosen last in either dialog, or the name a save proposed last.
  QString lastChosenPath_;
  std::function<void()> midiFileOpened_;
};

}  // namespace window
