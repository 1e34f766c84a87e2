// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SongFilePrompts.h"

#include <optional>

#include "instrument/Instrument.h"
#include "platform/FileDialogs.h"
namespace window {

namespace {

// The song file type of the save dialog: a description and the pattern *.kzl
// (in Chinese the description "  *.kzl(KZ音乐文件 )").
QString songFilter() { return SongFilePrompts::tr("Tastiva songs (*.kzl)"); }
// The open dialog offers MIDI files too.
QString openFilter() { return SongFilePrompts::tr("Songs and MIDI files (*.kzl *.mid *.midi)"); }

}  // namespace

SongFilePrompts::SongFilePrompts(instrument::Instrument& instrument, platform::FileDialogs& dialogs)
    : instrument_(instrument), dialogs_(dialogs) {}

void SongFilePrompts::ask(instrument::SongFileAction action) {
  if (action == instrument::SongFileAction::Save)
    askSaveName();
  else
    askOpenName();
}

// A failed copy leaves both files as they were and says nothing, as a
// cancelled dialog does.
void SongFilePrompts::askSaveName() {
  lastChosenPath_ = instrument::SongLibrary::proposedFileName(instrument_.recording().songNames().songName);
  auto chosen = [this](std::optional<QString> path) {
    if (!path) return;
    lastChosenPath_ = *path;
    instrument_.saveSong(*path);
  };
  dialogs_.askSaveName(tr("Save the song"), instrument_.library().musicFolder(), lastChosenPath_, songFilter(), chosen);
}

void SongFilePrompts::askOpenName() {
  auto chosen = [this](std::optional<QString> path) {
    if (path) open(*path);
  };
  dialogs_.askOpenName(tr("Open a song"), instrument_.library().musicFolder(), lastChosenPath_, openFilter(), chosen);
}

void SongFilePrompts::open(const QString& path) {
  lastChosenPath_ = path;
  if (instrument_.openSong(path) == instrument::SongFileError::None && instrument_.midiFile().isOpen() &&
      midiFileOpened_)
    midiFileOpened_();
}

}  // namespace window
