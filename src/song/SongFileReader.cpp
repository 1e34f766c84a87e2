// SPDX-License-Identifier: GPL-3.0-or-later
#include "song/SongFileReader.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "song/WorkingFile.h"

namespace song {

SongFileReader::~SongFileReader() { close(); }

bool SongFileReader::open(const QString& path, bool createIfMissing) {
  close();
  // Without O_TRUNC, an existing song keeps its content even when creation is allowed.
  const int flags = O_RDONLY | O_CLOEXEC | (createIfMissing ? O_CREAT : 0);
  fd_ = ::open(QFile::encodeName(path).constData(), flags, 0666);
  if (fd_ < 0) return false;
  struct stat status {};
  // A directory can be opened read-only without an error, so it is turned down here.
  if (::fstat(fd_, &status) != 0 || S_ISDIR(status.st_mode)) {
    close();
    return false;
  }
  return true;
}

void SongFileReader::close() {
  if (fd_ < 0) return;
  ::close(fd_);
  // Marks the reader closed, so that the destructor cannot close a descriptor number the system
  // has since reused.
  fd_ = -1;
}

RecordReading SongFileReader::readRecord(std::int32_t recordNumber) const {
  RecordReading reading;
  if (fd_ < 0 || recordNumber < 1) return reading;
  RecordBytes bytes{};
  std::int64_t have = 0;
  while (have < kRecordSize) {
    // A read may return fewer bytes than asked, so the loop goes on behind them: record 10 starts
    // at byte 108, and after 5 bytes the next read asks for 7 at 113. pread leaves the file
    // position alone, so records can be read in any order.
    const ssize_t got = ::pread(fd_, bytes.data() + have, static_cast<size_t>(kRecordSize - have),
                                static_cast<off_t>(recordOffset(recordNumber) + have));
    if (got < 0) {
      if (errno == EINTR) continue;
      return reading;
    }
    if (got == 0) break;
    have += got;
  }
  if (have < kRecordSize) {
    reading.outcome = ReadOutcome::BeyondEnd;
    return reading;
  }
  const auto record = decodeRecord(bytes);
  if (!record) {
    reading.outcome = ReadOutcome::BadNumber;
    return reading;
  }
  reading.outcome = ReadOutcome::Record;
  reading.record = *record;
  return reading;
}

}  // namespace song
