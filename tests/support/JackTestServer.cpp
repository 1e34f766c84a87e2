// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/JackTestServer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <csignal>
#include <thread>

TestChildProcess::TestChildProcess(const QString& program, const QStringList& arguments) {
  // A crashed test must not leave a server behind. And a broken pipe must
  // not kill it: jackd killed by SIGPIPE (a client that went as the server
  // was told to end) leaves its entry in the machine's list of at most eight
  // JACK servers, and once eight are left no server starts.
  process_.setChildProcessModifier([] {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    std::signal(SIGPIPE, SIG_IGN);
  });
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
  if (process_.state() == QProcess::NotRunning) return true;
  return process_.waitForFinished(int(timeout.count()));
}

QString TestChildProcess::output() {
  process_.waitForReadyRead(0);
  output_ += QString::fromLocal8Bit(process_.readAllStandardOutput());
  return output_;
}

QString TestChildProcess::errors() {
  errors_ += QString::fromLocal8Bit(process_.readAllStandardError());
  return errors_;
}

QString runToEnd(const QString& program, const QStringList& arguments,
                 std::chrono::milliseconds timeout) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(int(timeout.count()))) {
    process.kill();
    process.waitForFinished(1000);
    return {};
  }
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QStringList midiDumpMessages(const QString& dumpOutput) {
  QStringList messages;
  static const QRegularExpression line("^\\s*\\d+:((?: [0-9a-f]{2})+)");
  for (const QString& text : dumpOutput.split('\n')) {
    const auto match = line.match(text);
    if (match.hasMatch()) messages << match.captured(1).trimmed().toUpper();
  }
  return messages;
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool JackTestServer::jackdInstalled() { return !QStandardPaths::findExecutable("jackd").isEmpty(); }

namespace {

// The lock of the one test server; -1 while another test holds it.
int lockTestServer() {
  const QString path = QDir::tempPath() + QString("/tastiva-jack-test-%1.lock").arg(getuid());
  // Close-on-exec, so jackd does not inherit the lock and outlive its test with it.
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

// A name of its own for each test program: a server killed outright leaves
// its name registered for a while, and the next server of that name would not start.
JackTestServer::JackTestServer(int periodFrames)
    : name_("tastiva-test-" + QString::number(::getpid())), periodFrames_(periodFrames) {
  qputenv("JACK_NO_START_SERVER", "1");
  qputenv("JACK_DEFAULT_SERVER", name_.toLocal8Bit());
  // Waits for the tests before this one; all of them together take well under this.
  if (!waitFor([&] { return (lock_ = lockTestServer()) >= 0; }, std::chrono::seconds(240))) {
    log_ = "another test held the JACK test server for four minutes\n";
    return;
  }
  ready_ = start();
}

bool JackTestServer::start() {
  jackd_ = std::make_unique<TestChildProcess>(
      "jackd", QStringList{"-n", name_, "--no-realtime", "-d", "dummy", "-r", "48000", "-p",
                           QString::number(periodFrames_)});
  if (!jackd_->started()) return false;
  // Under the lock, the server that answers is this one. A loaded machine
  // may take seconds.
  return waitFor(
             [&] {
               if (!jackd_->running()) return true;
               QProcess wait;
               wait.start("jack_wait", {"-s", name_, "-w", "-t", "2"});
               return wait.waitForFinished(10000) && wait.exitCode() == 0;
             },
             std::chrono::seconds(30)) &&
         jackd_->running();
}

namespace {

// Whether the machine's list of JACK servers (at most eight, in shared
// memory) still holds an entry of this name.
bool listedServer(const QString& name) {
  QFile registry("/dev/shm/jack-shm-registry");
  return registry.open(QIODevice::ReadOnly) && registry.readAll().contains((":" + name + ":").toLocal8Bit());
}

}  // namespace

JackTestServer::~JackTestServer() {
  if (jackd_) jackd_->stop();
  jackd_.reset();
  // A jackd that did not end cleanly (killed, or a client gone as it ended)
  // leaves its entry listed, and once eight are left no server starts. A
  // server of the same name, started and ended, takes it out.
  if (lock_ >= 0 && listedServer(name_) && start()) jackd_->stop();
  if (lock_ >= 0) ::close(lock_);
}

void JackTestServer::kill() {
  if (jackd_) jackd_->kill();
  ready_ = false;
}

bool JackTestServer::startAgain() {
  if (lock_ < 0) return false;
  jackd_.reset();
  ready_ = start();
  return ready_;
}

std::map<QString, std::vector<QString>> JackTestServer::connections() {
  std::map<QString, std::vector<QString>> result;
  QString current;
  for (const QString& line : runToEnd("jack_lsp", {"-s", name_, "-c"}).split('\n', Qt::SkipEmptyParts)) {
    if (line.startsWith(' ')) {
      if (!current.isEmpty()) result[current].push_back(line.trimmed());
    } else {
      current = line.trimmed();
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
