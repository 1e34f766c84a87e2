// SPDX-License-Identifier: GPL-3.0-or-later
#include "VmpkPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <stdexcept>

namespace bench {

// Runs vmpk with private settings and turns the raw MIDI it writes into stamped messages. The
// constructor makes two FIFOs and holds them open, writes the settings, starts the program and
// waits for its window; a reader thread then fills the message list, which messages() copies under
// the same lock. A failed start and the destructor share cleanUp(), and the reader must have ended
// before it runs, as it closes the descriptor being polled.
std::string VmpkPeer::find(const std::string& program) {
  return QStandardPaths::findExecutable(QString::fromStdString(program)).toStdString();
}

VmpkPeer::VmpkPeer(XSession& x, const std::string& executable, Output output, const std::string& soundfont)
    : home_("tastiva-bench-vmpk") {
  if (QStandardPaths::findExecutable("unshare").isEmpty())
    throw std::runtime_error("unshare (util-linux) is needed to keep vmpk off the network");
  // Its OSS driver lists /dev/dmmidi*: names of this run's own.
  const std::string tag = std::to_string(::getpid());
  inFifo_ = "/dev/dmmidi-tastiva-bench-in-" + tag;
  outFifo_ = "/dev/dmmidi-tastiva-bench-out-" + tag;
  // A run that was killed may have left a FIFO under the same process id, and mkfifo fails on a
  // name that exists, so the old one goes first.
  for (const std::string& f : {inFifo_, outFifo_}) {
    ::unlink(f.c_str());
    if (::mkfifo(f.c_str(), 0600) != 0) throw std::runtime_error("cannot make the FIFO " + f);
  }
  // Held open for reading and writing, so that vmpk's opening does not wait
  // for a writer; nothing is ever written to its input.
  inHold_ = ::open(inFifo_.c_str(), O_RDWR | O_CLOEXEC);
  outFd_ = ::open(outFifo_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (inHold_ < 0 || outFd_ < 0) {
    // The destructor does not run when a constructor throws, so each failure from here on has to
    // clean up by itself.
    cleanUp();
    throw std::runtime_error("cannot open the FIFOs of vmpk");
  }
  try {
    start(x, executable, output, soundfont);
  } catch (...) {
    cleanUp();
    throw;
  }
  // What it wrote meanwhile waits in the FIFO.
  reader_ = std::thread([this] { readOutput(); });
}

void VmpkPeer::start(XSession& x, const std::string& executable, Output output, const std::string& soundfont) {
  const std::string config = home_.path() + "/config/vmpk.sourceforge.net";
  makeFolders(config);
  // The ports are named without "/dev/": substr(5) makes "dmmidi-tastiva-bench-in-42" of
  // "/dev/dmmidi-tastiva-bench-in-42".
  std::string conf = "[Connections]\nInEnabled=true\nThruEnabled=false\nInputDriver=OSS\nInPort=" +
                     inFifo_.substr(5) + "\n";
  if (output == Output::Fifo)
    conf += "OutputDriver=OSS\nOutPort=" + outFifo_.substr(5) + "\n";
  else  // drumstick's FluidSynth backend reads its group of vmpk's settings
    conf += "OutputDriver=FluidSynth\nOutPort=FluidSynth\n\n[FluidSynth]\nAudioDriver=jack\n"
            "InstrumentsDefinition=" + soundfont + "\nSampleRate=48000\nPeriodSize=128\nPeriods=2\n";
  writeWholeFile(config + "/VMPK.conf", conf);
  makeFolders(home_.path() + "/run");
  // Has to come before the spawn, or a window mapped quickly would go unnoticed and the wait below
  // would time out.
  x.watchMaps();
  const std::string unshare = QStandardPaths::findExecutable("unshare").toStdString();
  process_ = std::make_unique<ChildProgram>(unshare, std::vector<std::string>{"-n", executable},
                                            ChildProgram::Environment{{"XDG_CONFIG_HOME", home_.path() + "/config"},
                                                                      {"XDG_DATA_HOME", home_.path() + "/data"},
                                                                      {"XDG_RUNTIME_DIR", home_.path() + "/run"},
                                                                      {"QT_QPA_PLATFORM", std::string("xcb")}},
                                            home_.path() + "/output.txt");
  std::int64_t mappedAt = 0;
  window_ = x.waitForMappedWindow(process_->pid(), std::chrono::seconds(20), &mappedAt);
  if (!window_.id) throw std::runtime_error("vmpk showed no window: " + readWholeFile(home_.path() + "/output.txt"));
  startupMs_ = double(mappedAt - process_->startedAt()) / 1000.0;
}

VmpkPeer::~VmpkPeer() {
  // The reader looks at this flag between polls of at most 50 ms, so the join is short even when
  // no byte arrives.
  stopping_ = true;
  if (reader_.joinable()) reader_.join();
  cleanUp();
}

void VmpkPeer::cleanUp() {
  process_.reset();  // stops it
  for (int fd : {inHold_, outFd_})
    if (fd >= 0) ::close(fd);
  inHold_ = outFd_ = -1;
  ::unlink(inFifo_.c_str());
  ::unlink(outFifo_.c_str());
}

std::vector<CapturedMessage> VmpkPeer::messages() {
  std::lock_guard<std::mutex> hold(lock_);
  return messages_;
}

void VmpkPeer::readOutput() {
  // Raw MIDI: a status byte and its data bytes, running status allowed.
  int status = 0, need = 0;
  std::vector<int> data;
  std::int64_t statusAt = 0;
  while (!stopping_) {
    pollfd p{outFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    unsigned char bytes[256];
    const ssize_t n = ::read(outFd_, bytes, sizeof bytes);
    const std::int64_t at = nowMicroseconds();
    for (ssize_t i = 0; i < n; ++i) {
      const int b = bytes[i];
      if (b >= 0xF8) continue;  // real-time bytes
      if (b & 0x80) {
        // A system message (0xF0 to 0xF7) clears the running status, so data bytes after it are
        // skipped until the next channel status.
        status = b < 0xF0 ? b : 0;
        // Program change and channel pressure carry one data byte: 0xC5 & 0xE0 is 0xC0. A note-on
        // gives 0x90 & 0xE0 = 0x80, hence two.
        need = (status & 0xE0) == 0xC0 ? 1 : 2;
        data.clear();
        statusAt = at;
        continue;
      }
      if (!status) continue;
      // Under running status no status byte marks the start of a message, so the first data byte
      // sets its time.
      if (data.empty()) statusAt = at;
      data.push_back(b);
      if (int(data.size()) < need) continue;
      std::lock_guard<std::mutex> hold(lock_);
      messages_.push_back({statusAt, status, data[0], need > 1 ? data[1] : 0});
      // The status stays, so 90 3C 40 3E 40 gives two note-ons, for 3C and for 3E.
      data.clear();
    }
  }
}

}  // namespace bench
