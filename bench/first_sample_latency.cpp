// SPDX-License-Identifier: GPL-3.0-or-later
// Key to first sample: what the player hears. The real program plays through
// its built-in synthesizer on a private JACK server (dummy driver, periods of
// 64 and then 256 frames); a JACK client of this benchmark reads the
// synthesizer's outputs. Each strike is a computer key sent through the X
// server (XTEST); its latency runs from the moment the key was sent to the
// frame time of the first sample of its note above a threshold, turned into
// CLOCK_MONOTONIC (jack_frames_to_time gives JACK's clock, which jackd2 takes
// from CLOCK_MONOTONIC_RAW: the two are compared before each strike). A sample's frame time is
// the first frame of the cycle that computed it plus its place in the
// buffer: the moment the graph hands it on (a sound card would play it a
// period later, the driver's playback latency). The peer vmpk runs beside it,
// its FluidSynth on the same server, each with a listener of its own; the two
// are struck in turn, four strikes at a time (a quick run: two, once), so
// that both meet the same load of the machine; before that, each is struck
// until it is heard. Every step has a bound: one that does not end in time ends
// the benchmark with its name.
#include <fluidsynth.h>
#include <jack/jack.h>
#include <time.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include "midi/FluidSynthGlue.h"
#include "support/ChildProgram.h"
#include "support/JackOutputListener.h"
#include "support/JackTestServer.h"
#include "support/PrivateDevShm.h"
#include "support/MachineLoad.h"
#include "support/Options.h"
#include "support/Statistics.h"
#include "support/TastivaRun.h"
#include "support/VmpkPeer.h"
#include "support/Watchdog.h"

namespace {

using namespace bench;

// The A row: the lower keyboard plays a white key for each, at velocity 127.
constexpr unsigned kKeycodes[] = {38, 39, 40, 41, 42, 43, 44, 45, 46};
constexpr int kNotes[] = {60, 62, 64, 65, 67, 69, 71, 72, 74};
// vmpk's default map plays the Z row from C, at its default velocity.
constexpr unsigned kVmpkKeycodes[] = {52, 53, 54, 55, 56, 57, 58};
constexpr float kThreshold = JackOutputListener::kThreshold;
constexpr float kAudibleThreshold = JackOutputListener::kAudibleThreshold;
// The synthesizer's callback rests once its output has been below 1e-5 for
// 1 s (its effect tail). Each strike waits for 0.2 s of that silence, the
// first of each turn for this long (the other instrument's turn gives it).
constexpr double kRestSeconds = 1.5;
// Strikes in each instrument's turn: the first finds Tastiva's callback
// resting, the others find it rendering. A quick run strikes one of each.
constexpr int kTurn = 4, kQuickTurn = 2;
// From a key to its first sample takes milliseconds; a strike not heard in
// this long was lost.
constexpr auto kOnsetBound = std::chrono::seconds(10);

std::int64_t clockMicroseconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return std::int64_t(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

// JACK's microseconds (jack_get_time) less a clock's, read side by side: the
// smallest and largest difference over 1000 readings.
struct ClockOffset {
  double min = 1e300, max = -1e300;
};
ClockOffset jackClockAgainst(clockid_t clock) {
  ClockOffset o;
  for (int i = 0; i < 1000; ++i) {
    const std::int64_t before = clockMicroseconds(clock);
    const auto jack = std::int64_t(jack_get_time());
    const std::int64_t after = clockMicroseconds(clock);
    const double d = double(jack) - double(before + after) / 2;
    o.min = std::min(o.min, d);
    o.max = std::max(o.max, d);
  }
  return o;
}

// The soundfont's own attack: FluidSynth alone, no audio driver, renders each
// note the benchmark strikes from the block of its note-on; the frames from
// the block's start to the first sample above each threshold.
struct Attack {
  Summary toThreshold, toAudible;
};
Attack soundfontAttack(const std::string& soundfont) {
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", 48000);
  fluid_synth_t* synth = new_fluid_synth(settings);
  std::vector<double> toThreshold, toAudible;
  if (fluid_synth_sfload(synth, soundfont.c_str(), 1) != FLUID_FAILED) {
    fluid_synth_program_change(synth, 0, 0);
    for (const int note : kNotes) {
      std::vector<float> left(4096), right(4096);
      float* outputs[] = {left.data(), right.data()};
      fluid_synth_noteon(synth, 0, note, 127);
      fluid_synth_process(synth, int(left.size()), 0, nullptr, 2, outputs);
      fluid_synth_all_sounds_off(synth, 0);
      auto first = [&](float level) {
        for (std::size_t i = 0; i < left.size(); ++i)
          if (std::max(std::fabs(left[i]), std::fabs(right[i])) > level) return double(i);
        return double(left.size());
      };
      toThreshold.push_back(first(kThreshold));
      toAudible.push_back(first(kAudibleThreshold));
      // Reverb and chorus of this note out of the way of the next.
      for (int b = 0; b < 50; ++b) fluid_synth_process(synth, int(left.size()), 0, nullptr, 2, outputs);
    }
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return {summarize(toThreshold), summarize(toAudible)};
}

// Every wait of the benchmark ends: a condition not met in time is a failure
// that says what it waited for.
void waitFor(const char* what, std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) throw std::runtime_error(std::string("timed out waiting for ") + what);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// An instrument struck on the benchmark's JACK server: the keys to send to
// its window, and the client whose outputs sound them.
struct Player {
  std::string name;
  std::string jackClient;
  std::vector<unsigned> keycodes;
  std::function<bool()> running;
  int pid;
  WindowPlace window;
};

// Why a strike was not heard, as far as the benchmark can see.
std::string notHeard(const Player& player, JackOutputListener& listener) {
  if (!player.running()) return player.name + " has ended";
  if (!listener.connectedToOutputs()) return "the listener is no longer connected to " + player.jackClient + "'s outputs";
  return "nothing above the threshold at " + player.jackClient + "'s outputs";
}

// Strikes `player` until its listener hears it, before any strike counts.
// An instrument's outputs are on the server before it can sound: Tastiva's
// JACK client comes up with its MIDI ports at start-up and its synthesizer
// renders once the soundfont has loaded (a strike meanwhile waits for that,
// seconds with FluidR3_GM on a busy machine); vmpk's FluidSynth joins JACK
// first and loads its soundfont after; and vmpk's keyboard replaces the first
// window it shows, which loses the keys sent to that one. So each try gives
// the focus to the window the player shows then, and the strikes that count
// start from a window and a sound that have been heard.
void strikeUntilHeard(XSession& x, JackOutputListener& listener, Watchdog& watchdog, Player& player) {
  watchdog.step(player.name + "'s first sound", std::chrono::seconds(120));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  const unsigned keycode = player.keycodes.front();
  while (true) {
    if (!player.running()) throw std::runtime_error(player.name + " ended before it sounded");
    if (const WindowPlace shown = x.viewableWindowOf(player.pid); shown.id) player.window = shown;
    x.focus(player.window);
    listener.arm(nowMicroseconds() + jackMinusMonotonicUs());
    x.keyDown(keycode);
    const auto tryEnd = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!listener.onsetFound() && std::chrono::steady_clock::now() < tryEnd)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    x.keyUp(keycode);
    if (listener.onsetFound()) return;
    if (std::chrono::steady_clock::now() > end)
      throw std::runtime_error(player.name + " did not sound within 90 s of its start: " + notHeard(player, listener));
    // A new press: a key held down sounds once.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

struct StrikeFigures {
  std::vector<double> all, rested, rendering, audible, cycleAfterKey, index, floors;
  int allZeroFloors = 0, restedAllZeroFloors = 0, beforeKey = 0, xruns = 0, strikesWithXruns = 0;
  double seconds = 0;  // the strikes' wall-clock time
};

// One turn of `count` strikes of `player`, heard by `listener`, added to `f`.
void strikeTurn(XSession& x, JackOutputListener& listener, Watchdog& watchdog, const Player& player, int count,
                std::mt19937& random, StrikeFigures& f) {
  // The pause spans dozens of periods, so that the key falls anywhere in a cycle.
  std::uniform_int_distribution<int> pause(50'000, 250'000), hold(40'000, 120'000);
  x.focus(player.window);
  const auto began = std::chrono::steady_clock::now();
  const int xrunsBefore = listener.xruns();
  for (int i = 0; i < count; ++i) {
    const int xrunsBeforeStrike = listener.xruns();
    const std::size_t n = f.all.size();
    watchdog.step(player.name + "'s strike " + std::to_string(n + 1), std::chrono::seconds(60));
    const bool rest = i == 0;
    const std::int64_t silenceUs = rest ? std::int64_t(kRestSeconds * 1e6) : 200'000;
    waitFor("the output to fall silent", std::chrono::seconds(10),
            [&] { return nowMicroseconds() - listener.lastNoisyUs() > silenceUs; });
    // Jittered either way, so that the key falls anywhere in the JACK cycle.
    sleepMicroseconds(pause(random));
    // Armed first with a key time ahead, so that the cycles before the key give the floor.
    const std::int64_t offset = jackMinusMonotonicUs();
    listener.arm(nowMicroseconds() + offset + 30'000);
    sleepMicroseconds(30'000);
    const unsigned keycode = player.keycodes[n % player.keycodes.size()];
    listener.setKeyTime(nowMicroseconds() + offset);
    const std::int64_t sent = x.keyDown(keycode) + offset;  // on JACK's clock from here on
    listener.setKeyTime(sent);
    try {
      waitFor((player.name + "'s first sample of strike " + std::to_string(n + 1)).c_str(), kOnsetBound,
              [&] { return listener.onsetFound(); });
    } catch (const std::exception& e) {
      x.keyUp(keycode);
      throw std::runtime_error(e.what() + (": " + notHeard(player, listener)));
    }
    sleepMicroseconds(hold(random));
    x.keyUp(keycode);
    const JackOutputListener::Onset o = listener.onset();
    if (o.us < sent) ++f.beforeKey;
    const double ms = double(o.us - sent) / 1000.0;
    f.all.push_back(ms);
    (rest ? f.rested : f.rendering).push_back(ms);
    f.audible.push_back(double(o.audibleUs - sent) / 1000.0);
    f.cycleAfterKey.push_back(double(o.cycleUs - sent) / 1000.0);
    f.index.push_back(o.index);
    f.floors.push_back(o.floor);
    f.allZeroFloors += o.floorAllZero;
    f.restedAllZeroFloors += rest && o.floorAllZero;
    f.strikesWithXruns += listener.xruns() > xrunsBeforeStrike;
  }
  f.xruns += listener.xruns() - xrunsBefore;
  f.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  if (!player.running()) throw std::runtime_error(player.name + " ended during the benchmark");
}

void measure(const Options& options, Watchdog& watchdog, int periodFrames, int strikes, int turn) {
  watchdog.step("the JACK server's start", std::chrono::seconds(90));
  // Real-time where the machine grants it, as a desktop's JACK runs: on a
  // loaded machine the cycles of a server without are late by milliseconds,
  // and the figures then say more about the load than about the instruments.
  JackTestServer server(periodFrames, JackTestServer::Scheduling::RealTimeWherePossible);
  if (!server.running()) throw std::runtime_error("the JACK test server did not start: " + server.log().toStdString());
  watchdog.step("the listeners' JACK clients", std::chrono::seconds(30));
  JackOutputListener listener, vmpkListener("vmpk-bench-listener");
  const ClockOffset monotonic = jackClockAgainst(CLOCK_MONOTONIC), raw = jackClockAgainst(CLOCK_MONOTONIC_RAW);

  XSession x;
  StrikeFigures tastiva;
  std::optional<StrikeFigures> vmpk;
  {
    TastivaRun run(x, options.program, /*capture=*/false);
    run.soundThroughJack(midi::systemSoundfonts().front());
    std::optional<VmpkPeer> peer;  // outlives the handler below, which tells a failure before its cleanup
    try {
      // vmpk first: its keyboard replaces the first window it shows, and a
      // window shown takes the focus.
      std::optional<Player> vmpkPlayer;
      watchdog.step("vmpk's start", std::chrono::seconds(60));
      if (const std::string found = VmpkPeer::find(options.vmpk); !found.empty()) {
        peer.emplace(x, found, VmpkPeer::Output::FluidSynthOnJack);
        const WindowPlace keyboard = x.waitForMappedWindow(peer->process().pid(), std::chrono::seconds(3));
        vmpkPlayer = Player{"vmpk", VmpkPeer::kJackClient, {std::begin(kVmpkKeycodes), std::end(kVmpkKeycodes)},
                            [&] { return peer->process().running(); }, peer->process().pid(),
                            keyboard.id ? keyboard : peer->window()};
        vmpk.emplace();
      }
      watchdog.step("Tastiva's start", std::chrono::seconds(60));
      run.start();
      Player tastivaPlayer{"Tastiva", "Tastiva", {std::begin(kKeycodes), std::end(kKeycodes)},
                           [&] { return run.process().running(); }, run.process().pid(), run.window()};
      waitFor("Tastiva's JACK outputs", std::chrono::seconds(30), [&] { return listener.connectOutputsOf("Tastiva"); });
      if (vmpkPlayer)
        waitFor("vmpk's JACK outputs", std::chrono::seconds(30),
                [&] { return vmpkListener.connectOutputsOf(VmpkPeer::kJackClient); });
      strikeUntilHeard(x, listener, watchdog, tastivaPlayer);
      if (vmpkPlayer) strikeUntilHeard(x, vmpkListener, watchdog, *vmpkPlayer);
      std::mt19937 tastivaRandom{unsigned(periodFrames)}, vmpkRandom{unsigned(periodFrames) + 1};
      for (int done = 0; done < strikes; done += turn) {
        const int count = std::min(turn, strikes - done);
        // Each goes first in every other round.
        const bool tastivaFirst = done / turn % 2 == 0;
        for (const bool tastivaNow : {tastivaFirst, !tastivaFirst}) {
          if (tastivaNow)
            strikeTurn(x, listener, watchdog, tastivaPlayer, count, tastivaRandom, tastiva);
          else if (vmpkPlayer)
            strikeTurn(x, vmpkListener, watchdog, *vmpkPlayer, count, vmpkRandom, *vmpk);
        }
      }
    } catch (const std::exception& e) {
      watchdog.failed(e.what());
      throw;
    }
    watchdog.step("vmpk's and Tastiva's end", std::chrono::seconds(60));
  }
  watchdog.step("the JACK server's end", std::chrono::seconds(60));

  const double periodMs = 1000.0 * listener.period() / listener.sampleRate();
  const Summary s = summarize(tastiva.all);
  const double target = periodMs + 1.0;
  std::printf("period %u frames at %u Hz = %.2f ms (jackd %s -d dummy; %s)\n", listener.period(),
              listener.sampleRate(), periodMs, server.realTime() ? "--realtime" : "--no-realtime",
              machineLoad().c_str());
  std::printf("  JACK's clock: jack_get_time() less CLOCK_MONOTONIC %.1f to %.1f us, less CLOCK_MONOTONIC_RAW %.1f "
              "to %.1f us (1000 readings each); the key times are moved onto JACK's clock before each strike\n",
              monotonic.min, monotonic.max, raw.min, raw.max);
  std::printf("  the listener's callback after its cycle's start: %s\n",
              describe(summarize(listener.callbackLagsMs()), "ms", 3).c_str());
  std::printf("  silence floor before each key: max |sample| %.3g (%d of %zu windows exact zeros); onset threshold "
              "%.0e (-100 dBFS)\n",
              summarize(tastiva.floors).max, tastiva.allZeroFloors, tastiva.floors.size(), double(kThreshold));
  std::printf("  key -> first sample:           %s  (target p99 <= period + 1 ms = %.2f ms): %s\n",
              describe(s, "ms", 3).c_str(), target, verdict(s.p99 <= target && tastiva.beforeKey == 0));
  std::printf("    the callback resting (the first of each turn, after %.1f s of silence; exact zeros before %d of %zu keys): %s\n",
              kRestSeconds, tastiva.restedAllZeroFloors, tastiva.rested.size(),
              describe(summarize(tastiva.rested), "ms", 3).c_str());
  std::printf("    the callback rendering:         %s\n", describe(summarize(tastiva.rendering), "ms", 3).c_str());
  std::printf("    first sample above %.0e (-60 dBFS): %s\n", double(kAudibleThreshold),
              describe(summarize(tastiva.audible), "ms", 3).c_str());
  std::printf("  the cycle that computed it began after the key: %s\n",
              describe(summarize(tastiva.cycleAfterKey), "ms", 3).c_str());
  std::printf("  first sample's place in that cycle's buffer: %s\n",
              describe(summarize(tastiva.index), "frames", 0).c_str());
  std::printf("  xruns during the strikes: %d, in %d of %zu strikes; onsets before their key: %d; the strikes took "
              "%.0f s\n",
              tastiva.xruns, tastiva.strikesWithXruns, tastiva.all.size(), tastiva.beforeKey, tastiva.seconds);
  if (vmpk) {
    const Summary v = summarize(vmpk->all);
    std::printf("  vmpk beside it, struck in turn, its FluidSynth on the same server (unshare -n vmpk, the Z row):\n");
    std::printf("    key -> first sample:         %s\n", describe(v, "ms", 3).c_str());
    std::printf("    first sample above %.0e (-60 dBFS): %s\n", double(kAudibleThreshold),
                describe(summarize(vmpk->audible), "ms", 3).c_str());
    std::printf("    xruns during its strikes: %d, in %d of %zu strikes; onsets before their key: %d; the strikes took "
                "%.0f s\n",
                vmpk->xruns, vmpk->strikesWithXruns, vmpk->all.size(), vmpk->beforeKey, vmpk->seconds);
    std::printf("  target at %u frames, Tastiva's p99 <= vmpk's (%.3f <= %.3f ms): %s\n", listener.period(), s.p99,
                v.p99, verdict(s.p99 <= v.p99));
  } else {
    std::printf("  vmpk: skipped: not installed (apt-get install vmpk)\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: JACK's servers and clients in a /dev/shm of this program's own.
  testsupport::enterPrivateDevShm();
  setvbuf(stdout, nullptr, _IOLBF, 0);
  QCoreApplication app(argc, argv);  // the JACK server's helpers are Qt processes
  const Options options = parseOptions(argc, argv, "Key to first sample through JACK.", TASTIVA_PROGRAM);
  // A quick run: one turn of each instrument, a resting and a rendering strike.
  const int strikes = options.quick ? kQuickTurn : 100, turn = options.quick ? kQuickTurn : kTurn;
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) {
    std::printf("skipped: %s\n", qPrintable(why));
    return 0;
  }
  Watchdog watchdog("bench_first_sample_latency");
  try {
    std::printf("the real program's built-in synthesizer on JACK, from the XTEST key press to the first sample "
                "of its note at the synthesizer's output (its frame time on the monotonic clock)\n");
    watchdog.step("the soundfont's attack", std::chrono::seconds(120));
    const Attack attack = soundfontAttack(midi::systemSoundfonts().front());
    std::printf("the soundfont's attack (%s, FluidSynth alone, the notes struck, from the note-on's block): first "
                "sample above %.0e after %s; above %.0e after %s\n",
                midi::systemSoundfonts().front().c_str(), double(kThreshold),
                describe(attack.toThreshold, "frames", 0).c_str(), double(kAudibleThreshold),
                describe(attack.toAudible, "frames", 0).c_str());
    for (const int period : {64, 256}) measure(options, watchdog, period, strikes, turn);
    watchdog.done();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_first_sample_latency: %s\n", e.what());
    return 1;
  }
}
