// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The peer virtual keyboard, Debian's vmpk, started as the benchmarks start
// it: in a network namespace of its own (`unshare -n`: with no MIDI input of
// its own it would join a multicast group on the network), its MIDI input
// read from a FIFO that nothing writes, in a private configuration folder.
// Its output is either its FluidSynth (on the JACK server of the benchmark)
// or raw MIDI bytes written to a FIFO under /dev/dmmidi*, the names its OSS
// driver offers, which this class reads and stamps on the monotonic clock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CaptureFile.h"
#include "ChildProgram.h"
#include "XSession.h"

namespace bench {

class VmpkPeer {
 public:
  enum class Output { Fifo, FluidSynthOnJack };
  // Its FluidSynth's JACK client (FluidSynth's default audio.jack.id): drumstick
  // has no setting for its name nor for connecting it, so a benchmark connects it.
  static constexpr const char* kJackClient = "fluidsynth";
  static constexpr const char* kDefaultSoundfont = "/usr/share/sounds/sf2/default-GM.sf2";

  // The executable on the PATH for `program` ("vmpk"), empty when missing.
  static std::string find(const std::string& program);

  // Starts it and waits for its window (mapped reports the time); throws
  // std::runtime_error when it does not come up. `soundfont` is its
  // FluidSynth's.
  VmpkPeer(XSession& x, const std::string& executable, Output output,
           const std::string& soundfont = kDefaultSoundfont);
  ~VmpkPeer();  // stops it and removes its FIFOs
  VmpkPeer(const VmpkPeer&) = delete;
  VmpkPeer& operator=(const VmpkPeer&) = delete;

  ChildProgram& process() { return *process_; }
  const WindowPlace& window() const { return window_; }
  double startupMilliseconds() const { return startupMs_; }
  // The messages it wrote to its FIFO so far, each stamped when read.
  std::vector<CapturedMessage> messages();

 private:
  void start(XSession& x, const std::string& executable, Output output, const std::string& soundfont);
  void cleanUp();
  void readOutput();

  TemporaryFolder home_;
  std::string inFifo_, outFifo_;
  int inHold_ = -1, outFd_ = -1;
  std::unique_ptr<ChildProgram> process_;
  WindowPlace window_;
  double startupMs_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread reader_;
  std::mutex lock_;
  std::vector<CapturedMessage> messages_;
};

}  // namespace bench
