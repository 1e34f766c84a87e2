// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A program the benchmark starts and measures: started with its own
// environment, stopped when the benchmark ends (even when it crashes), its
// processor time, memory and wake-ups read from /proc.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct ProcessTimes {
  double cpuSeconds = 0;           // user + system, threads that ended included
};

struct ThreadTimes {
  int tid = 0;
  std::string name;
  double cpuSeconds = 0;
  std::int64_t contextSwitches = 0;
};

class ChildProgram {
 public:
  // Environment changes: a value sets the variable, nullopt removes it.
  using Environment = std::map<std::string, std::optional<std::string>>;

  ChildProgram(const std::string& program, const std::vector<std::string>& arguments,
               const Environment& changes, const std::string& outputFile);
  ~ChildProgram();  // stop()
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  int pid() const { return pid_; }
  // Monotonic microseconds just before the program was started.
  std::int64_t startedAt() const { return startedAt_; }
  bool running();
  // Sends `signal` while it runs; false once it has ended (its pid may be
  // another process's by then, and -1 would be every process).
  bool sendSignal(int signal);
  // SIGTERM, then SIGKILL after `graceMs`.
  void stop(int graceMs = 3000);
  // The exit status once it ended by itself (-1 while running or when killed).
  int exitStatus() const { return exitStatus_; }

  ProcessTimes times() const;
  std::vector<ThreadTimes> threadTimes() const;
  // Resident memory now and at its peak, in MiB.
  double residentMiB() const;
  double peakResidentMiB() const;
  // The part of the resident memory in mappings of files whose path starts
  // with `prefix` (e.g. "/dev/shm/jack": the JACK server's shared segment).
  double residentMiBIn(const std::string& prefix) const;

 private:
  int pid_ = -1;
  std::int64_t startedAt_ = 0;
  int exitStatus_ = -1;
};

// A fresh folder under $TMPDIR, removed with everything in it at the end.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix = "tastiva-bench");
  ~TemporaryFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& text);
void makeFolders(const std::string& path);

}  // namespace bench
