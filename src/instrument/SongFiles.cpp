// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the working file under a name, and opening a saved song: copied
// over the working file, its names shown, and played.
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "instrument/Instrument.h"
#include "platform/FileDialogs.h"
#include "song/SongHeader.h"

namespace instrument {
namespace {

// The song file type of the dialogs: a description and the pattern *.kzl
// (in Chinese the description "  *.kzl(KZ音乐文件 )").
QString songFilter() { return Instrument::tr("Tastiva songs (*.kzl)"); }

// Blanks (U+0020 only) off both ends.
QString withoutBlanksAtEnds(QString text) {
  while (text.startsWith(' ')) text.remove(0, 1);
  while (text.endsWith(' ')) text.chop(1);
  return text;
}

// A copy that replaces the target only once it is complete, read in pieces
// so a large file never has to fit in memory. Only regular files are
// copied: a device such as /dev/zero never ends and a pipe may never answer.
bool copyReplacing(const QString& from, const QString& to) {
  const QFileInfo sourceInfo(from);
  if (!sourceInfo.isFile()) return false;
  if (sourceInfo.canonicalFilePath() == QFileInfo(to).canonicalFilePath()) return false;
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return false;
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) return false;
  QByteArray piece(64 * 1024, Qt::Uninitialized);
  for (;;) {
    const qint64 got = source.read(piece.data(), piece.size());
    if (got == 0) break;
    if (got < 0 || target.write(piece.constData(), got) != got) {
      target.cancelWriting();
      return false;
    }
  }
  return target.commit();
}

}  // namespace

void Instrument::saveSong() {
  QString proposed = withoutBlanksAtEnds(songNames_.songName);
  proposed.remove('/');
  proposed.remove('\\');
  lastChosenPath_ = proposed;
  auto chosen = [this](std::optional<QString> path) {
    if (!path) return;
    lastChosenPath_ = *path;
    // A playback holds the working file.
    if (player_->playing()) return;
    if (!QFileInfo::exists(workingFile())) return;
    copyReplacing(workingFile(), *path);
  };
  services_.dialogs->askSaveName(tr("Save the song"), musicFolder(), lastChosenPath_, songFilter(), chosen);
}

void Instrument::openSong() {
  auto chosen = [this](std::optional<QString> path) {
    if (path) openSongFile(*path);
  };
  services_.dialogs->askOpenName(tr("Open a song"), musicFolder(), lastChosenPath_, songFilter(), chosen);
}

void Instrument::openSongFile(const QString& path) {
  lastChosenPath_ = path;
  if (player_->playing()) return;
  if (!copyReplacing(path, workingFile())) return;
  const song::SongHeader header = song::readHeader(workingFile());
  SongNames names = songNames_;
  if (header.songName) names.songName = *header.songName;
  if (header.performer) names.performer = *header.performer;
  setSongNames(names);
  if (!header.songName || !header.performer) return;
  playSong();
}

}  // namespace instrument
