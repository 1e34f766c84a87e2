// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JackTestServer.h"

#include "support/PrivateDevShm.h"

#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <csignal>
#include <thread>

// Runs jackd as a child process and learns its state from JACK's command-line tools.
// JackTestServer chooses the arguments and hands them to a TestChildProcess, which sends the
// output to files and ends the child in its own destructor. start() then polls with jack_wait
// until the server answers or the child is gone. The server's name is put into the environment
// before that, so that clients opened later find it. runToEnd() fetches the text of a tool, which
// connections() takes apart for ports().
TestChildProcess::TestChildProcess(const QString& program, const QStringList& arguments) {
  // A crashed test must not leave a server behind. And a broken pipe must
  // not kill it: jackd killed by SIGPIPE (a client that went as the server
  // was told to end) leaves the test without its server.
  process_.setChildProcessModifier([] {
    // This runs in the child between fork and exec, and both settings survive the exec. The death
    // signal is tied to the thread that started the child.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN);
  });
  process_.setStandardOutputFile(folder_.filePath("stdout"));
  process_.setStandardErrorFile(folder_.filePath("stderr"));
  process_.start(program, arguments);
  started_ = process_.waitForStarted(10000);
}

TestChildProcess::~TestChildProcess() { stop(); }

void TestChildProcess::kill() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(5000);
}

bool TestChildProcess::running() {
  // The state changes only when Qt looks at the child: look now.
  if (process_.state() == QProcess::Running) process_.waitForFinished(0);
  return process_.state() == QProcess::Running;
}

void TestChildProcess::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  // jackd may take seconds while a client it has not seen leave is on its books.
  if (!process_.waitForFinished(15000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool TestChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  // Qt's waitForFinished() returns false for a process that has already ended, so that case is
  // answered here.
  if (process_.state() == QProcess::NotRunning) return true;
  return process_.waitForFinished(int(timeout.count()));
}

namespace {

QString fileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

}  // namespace

QString TestChildProcess::output() const { return fileText(folder_.filePath("stdout")); }

QString TestChildProcess::errors() const { return fileText(folder_.filePath("stderr")); }

QString runToEnd(const QString& program, const QStringList& arguments,
                 std::chrono::milliseconds timeout) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(int(timeout.count()))) {
    // A program that could not be started comes through here too, so it also gives an empty
    // string.
    process.kill();
    process.waitForFinished(1000);
    return {};
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QStringList midiDumpMessages(const QString& dumpOutput) {
  QStringList messages;
  // A line such as "  120: 90 3c 7f" yields "90 3C 7F". Lines without a number, a colon and at
  // least one byte are skipped, and text after the bytes is ignored.
  static const QRegularExpression line("^\\s*\\d+:((?: [0-9a-f]{2})+)");
  for (const QString& text : dumpOutput.split('\n')) {
    const auto match = line.match(text);
    if (match.hasMatch()) messages << match.captured(1).trimmed().toUpper();
  }
  return messages;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so it is asked at least once even with a timeout
  // of zero.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

QString JackTestServer::whyUnavailable() {
  if (QStandardPaths::findExecutable("jackd").isEmpty()) return "jackd is not installed (scripts/install-deps --tests)";
  return testsupport::privateDevShmProblem();
}

JackTestServer::JackTestServer(int periodFrames) : JackTestServer(periodFrames, Scheduling::Ordinary) {}

namespace {

// Whether this process may take SCHED_FIFO (it tries, and goes back).
bool realTimeGranted() {
  // The present policy and priority are saved before the attempt, as they are needed to go back.
  sched_param ordinary{};
  const int policy = sched_getscheduler(0);
  if (policy < 0 || sched_getparam(0, &ordinary) != 0) return false;
  sched_param fifo{};
  fifo.sched_priority = 10;
  if (sched_setscheduler(0, SCHED_FIFO, &fifo) != 0) return false;
  sched_setscheduler(0, policy, &ordinary);
  return true;
}

}  // namespace

JackTestServer::JackTestServer(int periodFrames, Scheduling scheduling, Cycles cycles)
    : name_("tastiva-test-" + QString::number(::getpid())),
      periodFrames_(periodFrames),
      realTime_(scheduling == Scheduling::RealTimeWherePossible && realTimeGranted()),
      cycles_(cycles) {
  qputenv("JACK_NO_START_SERVER", "1");
  qputenv("JACK_DEFAULT_SERVER", name_.toLocal8Bit());
  // The reason for not starting doubles as the first part of log(); only an empty one lets jackd
  // start.
  log_ = whyUnavailable();
  if (log_.isEmpty()) ready_ = start();
}

bool JackTestServer::start() {
  QStringList arguments{"-n", name_, realTime_ ? "--realtime" : "--no-realtime"};
  // jackd takes the arguments before -d as the server's and those after the driver's name as the
  // driver's, so this one has to come first.
  if (cycles_ == Cycles::WaitForEveryClient) arguments << "--sync";
  arguments << QStringList{"-d", "dummy", "-r", "48000", "-p", QString::number(periodFrames_)};
  jackd_ = std::make_unique<TestChildProcess>("jackd", arguments);
  if (!jackd_->started()) return false;
  // In this /dev/shm, the server that answers is this one. A loaded machine
  // may take seconds.
  return waitFor(
             [&] {
               // A jackd that has died ends the wait at once; the running() check after waitFor()
               // turns that into a failure.
               if (!jackd_->running()) return true;
               QProcess wait;
               wait.start("jack_wait", {"-s", name_, "-w", "-t", "2"});
               return wait.waitForFinished(10000) && wait.exitCode() == 0;
             },
             std::chrono::seconds(30)) &&
         jackd_->running();
}

JackTestServer::~JackTestServer() {
  // A stopped process does not act on SIGTERM until it continues, so without this stop() would sit
  // out its 15 seconds and then use SIGKILL.
  unwedge();
  if (jackd_) jackd_->stop();
}

void JackTestServer::kill() {
  if (jackd_) jackd_->kill();
  ready_ = false;
}

namespace {

// Never 0 or below: those would signal a whole group, or every process.
void signalServer(TestChildProcess* jackd, int signal) {
  // running() brings the state up to date first, so the signal does not go to the pid of a child
  // that has already ended.
  if (jackd && jackd->running() && jackd->pid() > 0) ::kill(pid_t(jackd->pid()), signal);
}

}  // namespace

void JackTestServer::wedge() { signalServer(jackd_.get(), SIGSTOP); }

void JackTestServer::unwedge() { signalServer(jackd_.get(), SIGCONT); }

bool JackTestServer::startAgain() {
  if (!whyUnavailable().isEmpty()) return false;
  // Destroying the old child stops its jackd, so the name is free before the new one asks for it.
  jackd_.reset();
  ready_ = start();
  return ready_;
}

std::map<QString, std::vector<QString>> JackTestServer::connections() {
  std::map<QString, std::vector<QString>> result;
  QString current;
  // jack_lsp prints a port flush left and its connections indented below it: "a:out" followed by "
  // b:in" becomes a:out with the list b:in.
  for (const QString& line : runToEnd("jack_lsp", {"-s", name_, "-c"}).split('\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(' ')) {
      if (!current.isEmpty()) result[current].push_back(line.trimmed());
    } else {
      current = line.trimmed();
      // This makes an empty entry, so that a port without connections is listed too; ports()
      // relies on it.
      result[current];
    }
  }
  return result;
}

std::vector<QString> JackTestServer::ports() {
  std::vector<QString> names;
  for (const auto& [port, connected] : connections()) names.push_back(port);
  return names;
}
