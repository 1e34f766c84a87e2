// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/SoundServerSockets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace midi {
namespace {

// Describes the sound servers' sockets as a text that callers can compare with an earlier one. The
// path functions work out from the environment where each socket would be, with an empty path
// where that is unknown. describe() then looks at the file with stat() and adds one entry to the
// text, without connecting to a server.
std::string runtimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime ? runtime : "";
}

// jackd makes /dev/shm/jack_SERVER_UID_0 (SERVER: JACK_DEFAULT_SERVER, else "default").
std::string jackSocketPath() {
  const char* server = std::getenv("JACK_DEFAULT_SERVER");
  return "/dev/shm/jack_" + std::string(server && *server ? server : "default") + "_" + std::to_string(getuid()) +
         "_0";
}

std::string pipewireSocketPath() {
  const char* remote = std::getenv("PIPEWIRE_REMOTE");
  const std::string name = remote && *remote ? remote : "pipewire-0";
  if (name.front() == '/') return name;
  const std::string runtime = runtimeFolder();
  return runtime.empty() ? "" : runtime + "/" + name;
}

// Adds inode and change time, such as "12:1700000000.5;", or "-;" for an empty path or a failed
// stat(). The change time tells a socket made anew from the old one even when the inode number is
// reused.
void describe(std::string& into, const std::string& path) {
  struct stat file {};
  if (path.empty() || ::stat(path.c_str(), &file) != 0) {
    into += "-;";
    return;
  }
  into += std::to_string(file.st_ino) + ":" + std::to_string(file.st_ctim.tv_sec) + "." +
          std::to_string(file.st_ctim.tv_nsec) + ";";
}

}  // namespace

std::string pulseSocketPath() {
  const char* server = std::getenv("PULSE_SERVER");
  if (server && std::strncmp(server, "unix:", 5) == 0) return server + 5;
  if (server && *server) return "";
  const std::string runtime = runtimeFolder();
  return runtime.empty() ? "" : runtime + "/pulse/native";
}

std::string jackServerSocket() {
  std::string socket;
  describe(socket, jackSocketPath());
  return socket;
}

std::string soundServerSockets() {
  std::string sockets;
  // The fixed order and the "-;" entries keep each socket at its own place in the text.
  for (const std::string& path : {pulseSocketPath(), pipewireSocketPath(), jackSocketPath(), std::string("/dev/snd/seq")})
    describe(sockets, path);
  return sockets;
}

}  // namespace midi
