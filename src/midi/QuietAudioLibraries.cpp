// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/QuietAudioLibraries.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <jack/jack.h>

#include <cstdlib>
#include <cwchar>
#include <mutex>

namespace midi {
namespace {

void ignoreFluidMessage(int, const char*, void*) {}
void ignoreJackMessage(const char*) {}
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void ignoreGlibMessage(const char*, int, const char*, void*) {}

using GlibLogHandler = void (*)(const char*, int, const char*, void*);
using SetGlibLogHandler = unsigned (*)(const char*, int, GlibLogHandler, void*);
using RemoveGlibLogHandler = void (*)(const char*, unsigned);
constexpr int kGlibEveryLevelButFatal = 0xFC;  // G_LOG_LEVEL_MASK without the fatal flags

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void quietAlsa() {
  // alsa-lib comes in through RtMidi and FluidSynth; looking its handler up at
  // run time spares a link dependency of our own on it.
  if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")))
    set(ignoreAlsaMessage);
}

// libjack cancels its threads asynchronously: one cancelled while it reports
// its server's death (strerror) keeps libc's locale lock for good, and the
// first wide-character conversion of the locale, which libjack's port
// registration makes (regcomp), then waits on that lock for good (seen when
// the server was killed while the client opened). A conversion made here,
// before libjack's threads, loads the locale's converters for the process.
void loadLocaleConversion() {
  std::mbstate_t state{};
  wchar_t character;
  std::mbrtowc(&character, "a", 1, &state);
}

}  // namespace

// GLib comes in with FluidSynth; it is looked up like alsa-lib.
QuietGlibMessages::QuietGlibMessages() {
  if (auto set = reinterpret_cast<SetGlibLogHandler>(dlsym(RTLD_DEFAULT, "g_log_set_handler")))
    handler_ = set(nullptr, kGlibEveryLevelButFatal, ignoreGlibMessage, nullptr);
}

QuietGlibMessages::~QuietGlibMessages() {
  if (handler_ == 0) return;
  if (auto remove = reinterpret_cast<RemoveGlibLogHandler>(dlsym(RTLD_DEFAULT, "g_log_remove_handler")))
    remove(nullptr, handler_);
}

void quietAudioLibraries() {
  loadLocaleConversion();  // for the locale set now (the application sets it after main()'s first call)
  static std::once_flag once;
  std::call_once(once, [] {
    // Without this, a client finding no server may try to launch jackd itself.
    setenv("JACK_NO_START_SERVER", "1", 0);
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
      fluid_set_log_function(level, ignoreFluidMessage, nullptr);
    jack_set_error_function(ignoreJackMessage);
    jack_set_info_function(ignoreJackMessage);
    quietAlsa();
  });
}

}  // namespace midi
