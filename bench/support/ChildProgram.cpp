// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChildProgram.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "XSession.h"

// Starts a program as a child with an adjusted environment and its output in a file, then watches
// it through waitpid and measures it through /proc. The state they share is pid_: running()
// collects a child that has ended and sets it to -1, and signals go out only after running() has
// found the child there. The measurements make no such check: for a collected child the /proc
// files are absent, read as empty text and count as zero.
extern char** environ;

namespace bench {
namespace {

// Fields 14 and 15 of /proc/<pid>/stat (after the command name, which may hold blanks).
double cpuSecondsFromStat(const std::string& stat) {
  // The name may itself hold a ')', so the last one counts. Two characters on is field 3, where
  // the loop starts counting; 150 and 50 ticks at 100 a second give 2.0 s.
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The number may follow blanks and precede a unit, as in "VmRSS:   20480 kB": atoll skips the
// first and stops at the second. A missing key gives 0.
std::int64_t statusValue(const std::string& status, const char* key) {
  const auto at = status.find(key);
  if (at == std::string::npos) return 0;
  return std::atoll(status.c_str() + at + std::strlen(key));
}

}  // namespace

// A file that cannot be opened gives an empty string, which the /proc readers rely on. Streamed to
// its end because /proc files report a size of 0.
std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeWholeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void makeFolders(const std::string& path) { std::filesystem::create_directories(path); }

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so `pattern` holds the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // Set to anything, even to nothing, BENCH_KEEP leaves the folder for inspection.
  if (std::getenv("BENCH_KEEP")) {
    std::fprintf(stderr, "kept %s\n", path_.c_str());
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ChildProgram::ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const Environment& changes, const std::string& outputFile) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  // A change without a value removes the variable from what the child inherits.
  for (const auto& [name, value] : changes) {
    if (value)
      env[name] = *value;
    else
      env.erase(name);
  }
  std::vector<std::string> envText;
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  // These pointers lead into the strings of envText and args, so both must be complete before
  // their addresses are taken and must live until execve. Building them before the fork leaves the
  // child little but system calls to make.
  std::vector<char*> envp, argv;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Taken before the fork, so times measured from it include the fork and the exec.
  startedAt_ = nowMicroseconds();
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // The program dies with the benchmark.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    // execve does not search PATH, so `program` must be a path. It returns only on failure; _exit
    // then skips the exit handlers and stdio buffers copied from the parent, and running() later
    // finds status 127.
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
}

ChildProgram::~ChildProgram() { stop(); }

bool ChildProgram::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  const int r = waitpid(pid_, &status, WNOHANG);
  if (r == 0) return true;
  // A child ended by a signal gets 128 plus its number, as in a shell: SIGKILL (9) gives 137.
  if (r == pid_) exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  pid_ = -1;
  return false;
}

bool ChildProgram::sendSignal(int signal) { return running() && kill(pid_, signal) == 0; }

void ChildProgram::stop(int graceMs) {
  if (!running()) return;
  kill(pid_, SIGTERM);
  // Each round asks running(), which also collects the child, so a program that ends early cuts
  // the wait short.
  for (int waited = 0; waited < graceMs; waited += 10) {
    if (!running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid_, SIGKILL);
  // Blocks until the killed child is collected, so that no zombie stays behind.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

ProcessTimes ChildProgram::times() const {
  ProcessTimes t;
  const std::string base = "/proc/" + std::to_string(pid_);
  t.cpuSeconds = cpuSecondsFromStat(readWholeFile(base + "/stat"));
  return t;
}

std::vector<ThreadTimes> ChildProgram::threadTimes() const {
  std::vector<ThreadTimes> threads;
  const std::string base = "/proc/" + std::to_string(pid_) + "/task";
  DIR* dir = opendir(base.c_str());
  if (!dir) return threads;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = base + "/" + entry->d_name;
    ThreadTimes t;
    t.tid = std::atoi(entry->d_name);
    // A thread can end between the listing and these reads; its entry then has an empty name or
    // zeros.
    t.name = readWholeFile(task + "/comm");
    while (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
    t.cpuSeconds = cpuSecondsFromStat(readWholeFile(task + "/stat"));
    const std::string status = readWholeFile(task + "/status");
    // find takes the first match: the kernel lists the voluntary count before the nonvoluntary
    // one, whose name contains the same text.
    t.contextSwitches = statusValue(status, "voluntary_ctxt_switches:") +
                        statusValue(status, "nonvoluntary_ctxt_switches:");
    threads.push_back(t);
  }
  closedir(dir);
  return threads;
}

double ChildProgram::residentMiB() const {
  return double(statusValue(readWholeFile("/proc/" + std::to_string(pid_) + "/status"), "VmRSS:")) /
         1024.0;
}

double ChildProgram::peakResidentMiB() const {
  return double(statusValue(readWholeFile("/proc/" + std::to_string(pid_) + "/status"), "VmHWM:")) /
         1024.0;
}

}  // namespace bench

namespace bench {

// Sums the Rss of the mappings whose path starts with `prefix`; a file mapped in several pieces
// counts with all of them.
double ChildProgram::residentMiBIn(const std::string& prefix) const {
  std::istringstream smaps(readWholeFile("/proc/" + std::to_string(pid_) + "/smaps"));
  std::string line;
  bool inside = false;
  std::int64_t kib = 0;
  while (std::getline(smaps, line)) {
    // A mapping's first line: "start-end perms offset dev inode [path]".
    const auto dash = line.find('-');
    // Field lines such as "AnonHugePages:" can also begin with a hex digit, but have no dash ahead
    // of their colon.
    if (dash != std::string::npos && dash > 0 && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find(':') > dash && line.compare(0, 4, "Rss:") != 0) {
      const auto slash = line.find('/');
      inside = slash != std::string::npos && line.compare(slash, prefix.size(), prefix) == 0;
      continue;
    }
    if (inside && line.compare(0, 4, "Rss:") == 0) kib += std::atoll(line.c_str() + 4);
  }
  return double(kib) / 1024.0;
}

}  // namespace bench
