// SPDX-License-Identifier: GPL-3.0-or-later
#include "song/SongFileWriter.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "song/SongHeader.h"
#include "song/WorkingFile.h"

namespace song {
namespace {

// Writes all of bytes at offset; false with errno set when the system refuses.
bool writeAllAt(int fd, const char* bytes, std::int64_t length, std::int64_t offset) {
  // pwrite may take only part of what it is given, so the loop carries on from there: if 5 bytes
  // of a 12-byte record go out at 108, the next call writes the other 7 at 113. A length of zero
  // succeeds without a call.
  while (length > 0) {
    const ssize_t written = ::pwrite(fd, bytes, static_cast<size_t>(length), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // pwrite sets no errno when it returns 0, so a code is set here for the callers, which report
    // errno; simply going on could loop forever.
    if (written == 0) {
      errno = EIO;
      return false;
    }
    bytes += written;
    length -= written;
    offset += written;
  }
  return true;
}

}  // namespace

// A destructor cannot report, so the result of the flush is dropped here; a caller that needs it
// calls close() first.
SongFileWriter::~SongFileWriter() { close(); }

bool SongFileWriter::fail(int errorNumber) {
  errorText_ = qt_error_string(errorNumber);
  return false;
}

bool SongFileWriter::create(const QString& path, const QString& songName, const QString& performer) {
  close();
  const QByteArray header = encodeHeader(songName, performer);
  // Record 10 starts at (10 - 1) * 12 = 108, so a header of 108 bytes still fits and one of 109 is
  // refused, before the old file is deleted.
  if (header.size() > recordOffset(kFirstRecordNumber)) {
    errorText_ = QStringLiteral("The song name and performer are too long for the song file.");
    return false;
  }
  const QByteArray nativePath = QFile::encodeName(path);
  // Deleting rather than truncating gives the path a new file, and O_EXCL below refuses anything
  // that appears there in between.
  if (::unlink(nativePath.constData()) != 0 && errno != ENOENT) return fail(errno);
  // Read as well as written: a file deleted meanwhile is put back from here.
  fd_ = ::open(nativePath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) return fail(errno);
  path_ = path;
  size_ = 0;
  if (!writeAllAt(fd_, header.constData(), header.size(), 0)) {
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    return fail(error);
  }
  size_ = header.size();
  return true;
}

bool SongFileWriter::writeRecord(std::int32_t recordNumber, const RecordBytes& record) {
  if (fd_ < 0) return fail(EBADF);
  if (recordNumber < kFirstRecordNumber) return fail(EINVAL);
  const std::int64_t offset = recordOffset(recordNumber);
  const std::int64_t end = offset + kRecordSize;
  if (!writeAllAt(fd_, record.data(), kRecordSize, offset)) {
    const int error = errno;
    // Only an append can have been left half done; take it back.
    if (end > size_ && ::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
      const int truncateError = errno;
      fail(error);
      errorText_ = tr("%1, and the part of a record written could not be taken back: %2")
                       .arg(errorText_, qt_error_string(truncateError));
      return false;
    }
    return fail(error);
  }
  // Rewriting an earlier record leaves size_ alone. After a 20-byte header, record 10 takes it
  // from 20 to 120, the gap included.
  if (end > size_) size_ = end;
  return true;
}

bool SongFileWriter::isAtItsPath() const {
  if (fd_ < 0) return true;
  struct stat open {}, named {};
  if (::fstat(fd_, &open) != 0) return true;
  if (::stat(QFile::encodeName(path_).constData(), &named) != 0) return errno != ENOENT;
  // Inode numbers are unique only within one device, so both must agree.
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool SongFileWriter::putBackAtItsPath() {
  if (fd_ < 0) return fail(EBADF);
  // QSaveFile writes to a temporary file and renames it on commit, so a failure on the way leaves
  // the path as it was. fd_ stays on the old file: records written afterwards need another copy to
  // reach the path.
  QSaveFile copy(path_);
  if (!copy.open(QIODevice::WriteOnly)) {
    errorText_ = copy.errorString();
    return false;
  }
  QByteArray piece(64 * 1024, Qt::Uninitialized);
  for (std::int64_t at = 0; at < size_;) {
    const ssize_t got = ::pread(fd_, piece.data(), static_cast<size_t>(std::min<std::int64_t>(piece.size(), size_ - at)),
                                static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      const int error = got < 0 ? errno : EIO;
      copy.cancelWriting();
      return fail(error);
    }
    if (copy.write(piece.constData(), got) != got) {
      errorText_ = copy.errorString();
      copy.cancelWriting();
      return false;
    }
    at += got;
  }
  if (!copy.commit()) {
    errorText_ = copy.errorString();
    return false;
  }
  return true;
}

bool SongFileWriter::close() {
  if (fd_ < 0) return true;
  // Once per recording: the finished song reaches the disk, not only the
  // system's cache. Per record this would stall the keyboard on slow disks.
  bool ok = ::fdatasync(fd_) == 0;
  int error = ok ? 0 : errno;
  // Closed even when the flush failed; the flush's error came first and is the one kept.
  if (::close(fd_) != 0 && ok) {
    ok = false;
    error = errno;
  }
  fd_ = -1;
  return ok || fail(error);
}

}  // namespace song
