// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first note: the real program started as a user starts it,
// its built-in synthesizer on a private JACK server (dummy driver), with the
// small soundfont and with the large FluidR3_GM (141 MB). From the moment its
// window is mapped, computer keys are struck through the X server (XTEST)
// one after another, each held a while, so that some key is always down; the
// first possible note is the first sample above the silence floor at the
// synthesizer's outputs, on the monotonic clock from the spawn. The peer vmpk
// is started the same way in the same run, its FluidSynth on the same server
// with the same soundfont. Every step has a bound.
#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "support/JackOutputListener.h"
#include "support/JackTestServer.h"
#include "support/MachineLoad.h"
#include "support/Options.h"
#include "support/PrivateDevShm.h"
#include "support/Statistics.h"
#include "support/TastivaRun.h"
#include "support/VmpkPeer.h"
#include "support/Watchdog.h"

namespace {

using namespace bench;

struct Soundfont {
  const char* name;
  const char* path;
};
constexpr Soundfont kSmall{"TimGM6mb (5.7 MB)", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
constexpr Soundfont kLarge{"FluidR3_GM (141 MB)", "/usr/share/sounds/sf2/FluidR3_GM.sf2"};

// The A row plays Tastiva's lower keyboard, the Z row vmpk's.
const std::vector<unsigned> kTastivaKeys{38, 39, 40, 41, 42, 43, 44};
const std::vector<unsigned> kVmpkKeys{52, 53, 54, 55, 56, 57, 58};
// A key every 5 ms, each held 15 ms: three keys are down at any moment, and a
// program that plays keys only when they are pressed gets a new one within 5 ms.
constexpr std::int64_t kStrikeEveryUs = 5'000;
constexpr std::size_t kHeldKeys = 3;

struct StartupFigures {
  double windowMs = 0, firstNoteMs = 0;
};

// Connects the listener to `client`'s outputs as soon as they appear, from
// a thread of its own while the program starts.
class OutputsFollower {
 public:
  OutputsFollower(JackOutputListener& listener, std::string client)
      : thread_([this, &listener, client] {
          while (!stop_ && !listener.connectOutputsOf(client)) std::this_thread::sleep_for(std::chrono::microseconds(500));
          connected_ = !stop_;
        }) {}
  ~OutputsFollower() {
    stop_ = true;
    thread_.join();
  }
  bool connected() const { return connected_; }

 private:
  std::atomic<bool> stop_{false}, connected_{false};
  std::thread thread_;
};

// From the window's map on: keys struck until the listener hears the first
// sample; all keys up at the end. Throws when nothing sounds in time.
std::int64_t strikeUntilHeard(XSession& x, JackOutputListener& listener, const std::vector<unsigned>& keys,
                              const std::function<bool()>& running) {
  std::deque<unsigned> held;
  std::size_t next = 0;
  const std::int64_t end = nowMicroseconds() + 20'000'000;
  std::int64_t at = nowMicroseconds();
  while (!listener.onsetFound()) {
    if (nowMicroseconds() > end || !running()) {
      for (unsigned k : held) x.keyUp(k);
      throw std::runtime_error(running() ? "no note sounded within 20 s of the window" : "the program ended");
    }
    if (held.size() == kHeldKeys) {
      x.keyUp(held.front());
      held.pop_front();
    }
    held.push_back(keys[next++ % keys.size()]);
    x.keyDown(held.back());
    at += kStrikeEveryUs;
    sleepUntilMicroseconds(at);
  }
  for (unsigned k : held) x.keyUp(k);
  return listener.onset().us;
}

StartupFigures tastiva(XSession& x, JackOutputListener& listener, const Options& options, const Soundfont& soundfont) {
  TastivaRun run(x, options.program, /*capture=*/false);
  run.soundThroughJack(soundfont.path);
  const std::int64_t offset = jackMinusMonotonicUs();
  listener.arm(nowMicroseconds() + offset);  // every cycle from the spawn on
  OutputsFollower follower(listener, "Tastiva");
  run.start();
  const std::int64_t heard =
      strikeUntilHeard(x, listener, kTastivaKeys, [&] { return run.process().running(); });
  return {run.startupMilliseconds(), double(heard - offset - run.process().startedAt()) / 1000.0};
}

StartupFigures vmpk(XSession& x, JackOutputListener& listener, const std::string& executable,
                    const Soundfont& soundfont) {
  const std::int64_t offset = jackMinusMonotonicUs();
  listener.arm(nowMicroseconds() + offset);
  OutputsFollower follower(listener, VmpkPeer::kJackClient);
  VmpkPeer peer(x, executable, VmpkPeer::Output::FluidSynthOnJack, soundfont.path);
  x.focus(peer.window());
  const std::int64_t heard = strikeUntilHeard(x, listener, kVmpkKeys, [&] { return peer.process().running(); });
  return {peer.startupMilliseconds(), double(heard - offset - peer.process().startedAt()) / 1000.0};
}

struct Row {
  std::string program;
  const Soundfont* soundfont;
  std::vector<double> windowMs, firstNoteMs;
};

std::string medianAndRange(const std::vector<double>& values) {
  const Summary s = summarize(values);
  char text[64];
  std::snprintf(text, sizeof text, "%.0f (%.0f-%.0f)", s.p50, s.min, s.max);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: JACK's servers and clients in a /dev/shm of this program's own.
  testsupport::enterPrivateDevShm();
  setvbuf(stdout, nullptr, _IOLBF, 0);
  QCoreApplication app(argc, argv);  // the JACK server's helpers are Qt processes
  const Options options = parseOptions(argc, argv, "Start-up to the first note, small and large soundfont.",
                                       TASTIVA_PROGRAM);
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) {
    std::printf("skipped: %s\n", qPrintable(why));
    return 0;
  }
  const int starts = options.quick ? 1 : 7;
  Watchdog watchdog("bench_startup_first_note");
  try {
    watchdog.step("the JACK server's start", std::chrono::seconds(90));
    JackTestServer server(256);
    if (!server.running()) throw std::runtime_error("the JACK test server did not start: " + server.log().toStdString());
    watchdog.step("the listener's JACK client", std::chrono::seconds(30));
    JackOutputListener listener;
    XSession x;
    const std::string vmpkPath = VmpkPeer::find(options.vmpk);
    std::vector<Row> rows;
    for (const Soundfont* soundfont : {&kSmall, &kLarge}) {
      rows.push_back({"Tastiva", soundfont, {}, {}});
      if (!vmpkPath.empty()) rows.push_back({"vmpk", soundfont, {}, {}});
    }
    // In turns, so that each program meets the machine in much the same state.
    for (int i = 0; i < starts; ++i) {
      for (Row& row : rows) {
        watchdog.step(row.program + "'s start " + std::to_string(i + 1) + " with " + row.soundfont->name,
                      std::chrono::seconds(60));
        const StartupFigures f = row.program == "Tastiva" ? tastiva(x, listener, options, *row.soundfont)
                                                          : vmpk(x, listener, vmpkPath, *row.soundfont);
        row.windowMs.push_back(f.windowMs);
        row.firstNoteMs.push_back(f.firstNoteMs);
      }
    }
    watchdog.step("the JACK server's end", std::chrono::seconds(60));
    std::printf("start-up with the built-in synthesizer on JACK (256 frames at %u Hz), %d start%s each, median "
                "(min-max) ms from the spawn (%s):\n",
                listener.sampleRate(), starts, starts == 1 ? "" : "s", machineLoad().c_str());
    std::printf("  %-8s %-20s %16s %20s\n", "", "soundfont", "window mapped", "first possible note");
    for (const Row& row : rows)
      std::printf("  %-8s %-20s %16s %20s\n", row.program.c_str(), row.soundfont->name,
                  medianAndRange(row.windowMs).c_str(), medianAndRange(row.firstNoteMs).c_str());
    if (vmpkPath.empty()) std::printf("  vmpk: skipped: not installed (apt-get install vmpk)\n");
    // rows: Tastiva small, [vmpk small], Tastiva large, [vmpk large]
    const std::size_t perSoundfont = vmpkPath.empty() ? 1 : 2;
    const Row& small = rows[0];
    const Row& large = rows[perSoundfont];
    const double smallWindow = summarize(small.windowMs).p50, largeWindow = summarize(large.windowMs).p50;
    std::printf("target Tastiva's window with FluidR3_GM as fast as with the small soundfont (median within 20 ms: "
                "%.0f against %.0f ms): %s\n",
                largeWindow, smallWindow, verdict(largeWindow <= smallWindow + 20));
    if (perSoundfont == 2) {
      const double ours = summarize(large.firstNoteMs).p50, theirs = summarize(rows[3].firstNoteMs).p50;
      std::printf("Tastiva's first possible note with FluidR3_GM against vmpk's: %.0f against %.0f ms (%s)\n", ours,
                  theirs, ours <= theirs ? "no later" : "later");
    }
    watchdog.done();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_startup_first_note: %s\n", e.what());
    return 1;
  }
}
