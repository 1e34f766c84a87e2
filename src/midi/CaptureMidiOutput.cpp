// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/CaptureMidiOutput.h"

#include <QString>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "platform/MonotonicClock.h"

namespace midi {
namespace {

class CaptureConnection : public MidiConnection {
 public:
  explicit CaptureConnection(int fd) : fd_(fd) {}
  ~CaptureConnection() override { ::close(fd_); }

  bool send(const Message& m) override {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%" PRId64 " %02X %02X %02X\n",
                                     platform::monotonicMicroseconds(), m.status(), m.data1(), m.data2());
    // One write per line on an O_APPEND descriptor: the line lands whole and
    // at the end, even with other writers on the file.
    ssize_t written;
    do {
      written = ::write(fd_, line, std::size_t(length));
    } while (written < 0 && errno == EINTR);
    return written == length;
  }

 private:
  int fd_;
};

// Non-blocking, so a FIFO without a reader fails to open and a full one
// drops a line, instead of stopping the program in the middle of a key.
int openForAppending(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
}

}  // namespace

std::string captureFileFromEnvironment() {
  return qEnvironmentVariable("TASTIVA_MIDI_CAPTURE").toStdString();
}

std::unique_ptr<MidiConnection> openCaptureOutput(const std::string& path) {
  const int fd = openForAppending(path);
  if (fd < 0) return nullptr;
  return std::make_unique<CaptureConnection>(fd);
}

int captureOutputError(const std::string& path) {
  const int fd = openForAppending(path);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace midi
