// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the working file under a path and copying a saved song over it,
// each a copy that replaces its target only once complete.
#include "instrument/SongLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "song/WorkingFile.h"

namespace instrument {
namespace {

// Blanks (U+0020 only) off both ends.
QString withoutBlanksAtEnds(QString text) {
  while (text.startsWith(' ')) text.remove(0, 1);
  while (text.endsWith(' ')) text.chop(1);
  return text;
}

// Read in pieces so a large file never has to fit in memory. Only regular
// files are copied: a device such as /dev/zero never ends and a pipe may
// never answer.
SongFileError copyReplacing(const QString& from, const QString& to) {
  const QFileInfo sourceInfo(from);
  if (!sourceInfo.isFile()) return sourceInfo.exists() ? SongFileError::NotARegularFile : SongFileError::CannotRead;
  if (sourceInfo.canonicalFilePath() == QFileInfo(to).canonicalFilePath()) return SongFileError::SameFile;
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return SongFileError::CannotRead;
  QSaveFile target(to);
  if (!target.open(QIODevice::WriteOnly)) return SongFileError::CannotWrite;
  QByteArray piece(64 * 1024, Qt::Uninitialized);
  for (;;) {
    const qint64 got = source.read(piece.data(), piece.size());
    if (got == 0) break;
    if (got < 0) {
      target.cancelWriting();
      return SongFileError::CannotRead;
    }
    if (target.write(piece.constData(), got) != got) {
      target.cancelWriting();
      return SongFileError::CannotWrite;
    }
  }
  return target.commit() ? SongFileError::None : SongFileError::CannotWrite;
}

}  // namespace

SongLibrary::SongLibrary(QString dataFolder) : dataFolder_(std::move(dataFolder)) {
  if (dataFolder_.isEmpty()) return;
  if (!dataFolder_.endsWith('/')) dataFolder_ += '/';
  QDir().mkpath(dataFolder_);
  if (!QFileInfo::exists(musicFolder())) QDir().mkdir(musicFolder());
}

QString SongLibrary::workingFile() const {
  return dataFolder_.isEmpty() ? QString() : song::workingFilePath(dataFolder_);
}

SongFileError SongLibrary::saveWorkingFileAs(const QString& path) const {
  if (workingFile().isEmpty() || !QFileInfo::exists(workingFile())) return SongFileError::NoWorkingFile;
  return copyReplacing(workingFile(), path);
}

SongFileError SongLibrary::writeSong(const QByteArray& bytes, const QString& path, const QString& source) {
  const QString target = QFileInfo(path).canonicalFilePath();
  if (!target.isEmpty() && target == QFileInfo(source).canonicalFilePath()) return SongFileError::SameFile;
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return SongFileError::CannotWrite;
  return out.commit() ? SongFileError::None : SongFileError::CannotWrite;
}

SongFileError SongLibrary::copyOverWorkingFile(const QString& path) const { return copyReplacing(path, workingFile()); }

QString SongLibrary::proposedFileName(const QString& songName) {
  QString proposed = withoutBlanksAtEnds(songName);
  proposed.remove('/');
  proposed.remove('\\');
  return proposed;
}

}  // namespace instrument
