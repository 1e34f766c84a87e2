// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private JACK server with the dummy driver for one test process: real
// JACK clients and real MIDI and audio between them, no sound card. It is
// set as JACK_DEFAULT_SERVER for this process and the tools it starts, and
// named after the process (tastiva-test-PID).
//
// JACK servers share state in /dev/shm (the list of at most eight servers,
// their sockets, the metadata database): while one starts or stops, clients
// of another fail to open now and then, or even hang, and a killed server
// leaves its entry listed. So a test server runs only in a process that has
// a /dev/shm of its own (support/PrivateDevShm.h, entered by the tests'
// main()): there it is the only server, test programs need not take turns,
// and nothing it leaves outlives the process.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A helper program that dies with the test, even when the test crashes. What
// it writes goes to files of its own, never to a pipe: a pipe that no one
// reads while the test waits fills, and the child stops in its next write
// (a jackd that logs every late client stops its cycles and its answers).
class TestChildProcess {
 public:
  TestChildProcess(const QString& program, const QStringList& arguments);
  ~TestChildProcess();  // SIGTERM, then SIGKILL after a grace period
  bool started() const { return started_; }
  bool running();
  qint64 pid() const { return process_.processId(); }
  // Waits for it to end by itself; false on timeout.
  bool waitForExit(std::chrono::milliseconds timeout);
  // Everything it wrote to stdout, and to stderr, so far.
  QString output() const;
  QString errors() const;
  void stop();
  // SIGKILL, and waits until it is gone.
  void kill();

 private:
  QTemporaryDir folder_;  // its stdout and stderr
  QProcess process_;
  bool started_ = false;
};

class JackTestServer {
 public:
  // Why no test server can be started here ("" when one can): jackd is
  // missing, or this process has no /dev/shm of its own. A test skips with it.
  static QString whyUnavailable();

  // Starts jackd and waits until it answers (or fails). 256 frames at 48 kHz
  // (5.3 ms) are a desktop's period; a latency benchmark asks for less.
  explicit JackTestServer(int periodFrames = 256);
  // Real-time scheduling where this machine grants it (SCHED_FIFO), as a
  // desktop's JACK runs: the cycles of a loaded machine are then late only
  // when a client is. Where it is not granted, the server runs without.
  enum class Scheduling { Ordinary, RealTimeWherePossible };
  // How a cycle ends while a client is still in the one before: run anyway
  // (JACK's default), or wait for it (jackd --sync). Running anyway writes
  // the new cycle into the buffers the late client has still to read, so
  // the events a source wrote for it are lost; without real-time scheduling
  // on a loaded machine that happens every few seconds. A test that counts
  // every event a client receives waits.
  enum class Cycles { RunPastLateClients, WaitForEveryClient };
  JackTestServer(int periodFrames, Scheduling scheduling, Cycles cycles = Cycles::RunPastLateClients);
  // Ordinary scheduling, cycles as given.
  JackTestServer(int periodFrames, Cycles cycles) : JackTestServer(periodFrames, Scheduling::Ordinary, cycles) {}
  bool realTime() const { return realTime_; }
  ~JackTestServer();
  bool running() const { return ready_; }
  // Kills jackd at once, as a crash would; the server is gone afterwards.
  void kill();
  // Stops jackd where it is (SIGSTOP): its clients wait on it for ever, as
  // on a server that hangs. unwedge() lets it go on; the end does as well.
  void wedge();
  void unwedge();
  // A new jackd of the same name, as after a crash and a restart.
  bool startAgain();
  const QString& name() const { return name_; }
  QString log() { return log_ + (jackd_ ? jackd_->errors() + jackd_->output() : QString()); }

  // Ports and their connections, from jack_lsp -c.
  std::map<QString, std::vector<QString>> connections();
  std::vector<QString> ports();

 private:
  bool start();

  QString name_;
  int periodFrames_;
  bool realTime_ = false;
  Cycles cycles_ = Cycles::RunPastLateClients;
  std::unique_ptr<TestChildProcess> jackd_;
  QString log_;
  bool ready_ = false;
};

// Runs a program to its end and returns its stdout ("" on failure or timeout).
QString runToEnd(const QString& program, const QStringList& arguments,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The messages jack_midi_dump printed, each as upper-case hex bytes ("90 3C 7F").
QStringList midiDumpMessages(const QString& dumpOutput);

// Polls `done` every few milliseconds until it holds; false on timeout.
// For waiting on other processes, never on the program's own timers.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout);
