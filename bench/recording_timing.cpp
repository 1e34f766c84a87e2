// SPDX-License-Identifier: GPL-3.0-or-later
// Recording keeps time: the real program records strikes injected through
// the X server at known monotonic times (the real key path: X event, the
// application's key table, the key router, pressKey, the recorder). Each
// recorded duration is compared with the whole ticks between the strikes,
// then the recording is played back and its length compared with the
// performance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/CaptureFile.h"
#include "support/Options.h"
#include "support/SongFile.h"
#include "support/Statistics.h"
#include "support/TastivaRun.h"

namespace {

using namespace bench;

// X keycodes: the A row (lower keyboard) and the keypad (upper keyboard).
constexpr unsigned kLowerKeys[] = {38, 39, 40, 41, 42, 43, 44, 45, 46};
constexpr unsigned kUpperKeys[] = {79, 80, 81, 83, 84, 85, 87, 88, 89};

struct Strike {
  unsigned keycode;
  std::int64_t plannedAt;  // microseconds from the start of the performance
  std::int64_t at = 0;     // monotonic time it was sent
};

struct KeyEvent {
  std::int64_t at;
  unsigned keycode;
  bool down;
  std::size_t strike;
};

std::vector<Strike> planPerformance(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::vector<Strike> strikes;
  std::int64_t t = 0;
  std::size_t lower = 0, upper = 0;
  bool upperKeyboard = false, chord = false;
  for (int i = 0; i < count; ++i) {
    // A chord stays on one keyboard: one struck across both plays back on
    // the keyboard active at its end, by design.
    if (!chord) upperKeyboard = unit(random) < 0.2;
    const unsigned key = upperKeyboard ? kUpperKeys[upper++ % 9] : kLowerKeys[lower++ % 9];
    strikes.push_back({key, t});
    // A chord partner within a tick now and then, otherwise a gap a player makes.
    chord = unit(random) < 0.15;
    const double gapMs = chord ? 0.5 + 2.5 * unit(random) : 40 + 1460 * unit(random);
    t += std::int64_t(gapMs * 1000);
  }
  return strikes;
}

void wait(const char* what, const std::function<bool()>& done, int seconds) {
  const std::int64_t end = nowMicroseconds() + std::int64_t(seconds) * 1'000'000;
  while (!done()) {
    if (nowMicroseconds() > end) throw std::runtime_error(std::string("timed out waiting for ") + what);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::int64_t fileSize(const std::string& path) { return std::int64_t(readWholeFile(path).size()); }

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const Options options = parseOptions(argc, argv, "Recording timing of the real program.", TASTIVA_PROGRAM);
  try {
    XSession x;
    TastivaRun run(x, options.program, /*capture=*/true);
    run.start();

    // Record on, OK in the song-name panel; the settings block is then written.
    run.clickButton(instrument::Button::Record);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.click(songNameOkCentre());
    wait("the settings block", [&] { return fileSize(run.workingFile()) >= 21 * 12; }, 10);
    // The focus goes to a button (key names, twice: it records nothing), not a text box.
    run.clickButton(instrument::Button::KeyNames);
    run.clickButton(instrument::Button::KeyNames);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    std::vector<Strike> strikes = planPerformance(options.quick ? 5 : 80, 7);
    std::vector<KeyEvent> events;
    for (std::size_t i = 0; i < strikes.size(); ++i) {
      events.push_back({strikes[i].plannedAt, strikes[i].keycode, true, i});
      events.push_back({strikes[i].plannedAt + 40'000, strikes[i].keycode, false, i});
    }
    std::stable_sort(events.begin(), events.end(), [](const KeyEvent& a, const KeyEvent& b) { return a.at < b.at; });
    const std::size_t capturedBefore = readCapture(run.capturePath()).size();
    const std::int64_t origin = nowMicroseconds() + 200'000;
    for (const KeyEvent& e : events) {
      sleepUntilMicroseconds(origin + e.at);
      if (e.down)
        strikes[e.strike].at = x.keyDown(e.keycode);
      else
        x.keyUp(e.keycode);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<CapturedMessage> struck = noteOns(readCapture(run.capturePath()), capturedBefore);

    run.clickButton(instrument::Button::Record);  // record off
    wait("the end record", [&] {
      const auto r = readSongRecords(run.workingFile());
      return !r.empty() && r.back().head == "@END ";
    }, 10);
    std::vector<int> durations;
    int switches = 0;
    for (const ReadRecord& r : readSongRecords(run.workingFile())) {
      if (r.isNote()) durations.push_back(std::atoi(r.value.c_str()));
      if (r.head == "@TonD") ++switches;
    }
    if (durations.size() != strikes.size() || struck.size() != strikes.size())
      throw std::runtime_error("recorded " + std::to_string(durations.size()) + " notes and sent " +
                               std::to_string(struck.size()) + " note-ons for " +
                               std::to_string(strikes.size()) + " strikes");

    // Durations against the whole ticks between the strikes as sent, and
    // between the note-ons as the program struck them (after its poll).
    int exact = 0, offByOne = 0, worse = 0, exactToStruck = 0;
    std::vector<double> offsets;
    for (std::size_t i = 0; i + 1 < strikes.size(); ++i) {
      const auto whole = [](std::int64_t us) { return int(std::min<std::int64_t>(300, us / 10'000)); };
      const int expected = whole(strikes[i + 1].at - strikes[i].at);
      const int difference = durations[i] - expected;
      offsets.push_back(difference);
      if (difference == 0) ++exact;
      else if (std::abs(difference) == 1) ++offByOne;
      else ++worse;
      if (durations[i] == whole(struck[i + 1].microseconds - struck[i].microseconds)) ++exactToStruck;
    }
    const Summary d = summarize(offsets);
    // What counting whole ticks leaves out of each gap (the part of a tick
    // after the last whole one), summed over the performance.
    double truncatedMs = 0;
    std::int64_t wholeTicks = 0;
    for (std::size_t i = 0; i + 1 < strikes.size(); ++i) {
      const std::int64_t gap = strikes[i + 1].at - strikes[i].at;
      const std::int64_t ticks = std::min<std::int64_t>(300, gap / 10'000);
      wholeTicks += ticks;
      truncatedMs += double(gap - ticks * 10'000) / 1000.0;
    }
    std::printf("recording: %zu strikes (%d keyboard-switch records), last duration %d\n", strikes.size(),
                switches, durations.back());
    std::printf("  duration - whole ticks between strikes: %d exact, %d off by one, %d worse; "
                "mean %+.2f ticks (target: within one tick): %s\n",
                exact, offByOne, worse, d.mean, verdict(worse == 0));
    std::printf("  duration = whole ticks between the program's own note-ons: %d of %zu\n", exactToStruck,
                offsets.size());

    // Play it back.
    const std::size_t from = readCapture(run.capturePath()).size();
    run.clickButton(instrument::Button::Play);
    std::int64_t recordedTicks = 0;
    for (std::size_t i = 0; i + 1 < durations.size(); ++i) recordedTicks += durations[i];
    std::vector<CapturedMessage> played;
    wait("the playback", [&] {
      played = noteOns(readCapture(run.capturePath()), from);
      return played.size() >= strikes.size();
    }, int(recordedTicks / 100) + 20);
    for (std::size_t i = 0; i < played.size(); ++i)
      if (played[i].status != struck[i].status || played[i].data1 != struck[i].data1)
        throw std::runtime_error("the playback's note-on " + std::to_string(i) + " differs from the recording's");
    const double performanceMs = double(strikes.back().at - strikes.front().at) / 1000.0;
    const double playedMs = double(played.back().microseconds - played.front().microseconds) / 1000.0;
    const double error = 100.0 * (playedMs - performanceMs) / performanceMs;
    std::printf("  played back %.1f ms, performance %.1f ms, recorded %lld ticks: %+.3f %% "
                "(target within 0.5 %%): %s\n",
                playedMs, performanceMs, static_cast<long long>(recordedTicks), error,
                verdict(std::fabs(error) <= 0.5));
    std::printf("  whole ticks leave out %.1f ms of the gaps (%.1f ms a note); the playback against the "
                "recording itself: %+.3f %%\n",
                truncatedMs, truncatedMs / double(strikes.size() - 1),
                100.0 * (playedMs - double(recordedTicks) * 10.0) / (double(recordedTicks) * 10.0));
    // The best a recording can do when each gap is counted in whole ticks
    // from its own strike: what is left is the poll's and the timers' share.
    const double wholeMs = double(wholeTicks) * 10.0;
    std::printf("  played back against the whole ticks between the strikes (%lld ticks): %+.3f %%\n",
                static_cast<long long>(wholeTicks), 100.0 * (playedMs - wholeMs) / wholeMs);
    if (!run.process().running()) throw std::runtime_error("the program ended during the benchmark");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_recording_timing: %s\n", e.what());
    return 1;
  }
}
