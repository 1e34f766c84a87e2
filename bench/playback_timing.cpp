// SPDX-License-Identifier: GPL-3.0-or-later
// Playback keeps time: a generated song played by the real program through
// its Qt event loop and timers into the capture output. Every note-on is
// compared with its ideal time, the sum of the durations before it x 10 ms,
// once with the machine idle, once with every core kept busy by spinning
// processes. The ideal times are laid on the player's tick grid, whose origin
// the note-ons after the first give (their median offset); measured from the
// first note-on instead, one late first note would count against every note.
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "support/CaptureFile.h"
#include "support/CpuSpinners.h"
#include "support/GeneratedSong.h"
#include "support/Options.h"
#include "support/Statistics.h"
#include "support/TastivaRun.h"

namespace {

using namespace bench;

constexpr double kTickMs = 10.0;

struct PlaybackFigures {
  Summary absoluteErrorMs;
  // Against the player's tick grid rather than the first note: the grid's
  // origin is taken where the later notes put it (their median offset).
  Summary gridErrorMs;
  // The first read step holds the settings block: from its first message to the first note-on.
  double firstStepMs = 0;
  double medianSignedErrorMs = 0;
  double driftPercent = 0;
  double lengthMs = 0, idealLengthMs = 0;
};

// `quick`: waits for the song's end as its ticks put it, not the longest
// last wait a song can have.
PlaybackFigures playOnce(TastivaRun& run, const GeneratedSong& song, bool quick) {
  const std::size_t from = readCapture(run.capturePath()).size();
  run.clickButton(instrument::Button::Play);  // play
  const std::int64_t deadline = nowMicroseconds() + (song.totalTicks * 10 + 20'000) * 1000;
  std::vector<CapturedMessage> notes;
  while (nowMicroseconds() < deadline) {
    notes = noteOns(readCapture(run.capturePath()), from);
    if (notes.size() >= song.noteOns.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (notes.size() != song.noteOns.size())
    throw std::runtime_error("the playback gave " + std::to_string(notes.size()) + " note-ons, the song has " +
                             std::to_string(song.noteOns.size()));
  for (std::size_t i = 0; i < notes.size(); ++i)
    if (notes[i].channel() != song.noteOns[i].channel || notes[i].data1 != song.noteOns[i].note)
      throw std::runtime_error("note-on " + std::to_string(i) + " is not the song's");

  std::vector<double> absolute, signedErrors;
  const std::int64_t start = notes.front().microseconds;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double error = double(notes[i].microseconds - start) / 1000.0 - double(song.noteOns[i].tick) * kTickMs;
    absolute.push_back(std::fabs(error));
    signedErrors.push_back(error);
  }
  PlaybackFigures f;
  f.absoluteErrorMs = summarize(absolute);
  const double origin = summarize(std::vector<double>(signedErrors.begin() + 1, signedErrors.end())).p50;
  std::vector<double> fromGrid;
  for (double e : signedErrors) fromGrid.push_back(std::fabs(e - origin));
  f.gridErrorMs = summarize(fromGrid);
  const std::vector<CapturedMessage> all = readCapture(run.capturePath());
  if (all.size() > from) f.firstStepMs = double(start - all[from].microseconds) / 1000.0;
  f.medianSignedErrorMs = summarize(signedErrors).p50;
  f.lengthMs = double(notes.back().microseconds - start) / 1000.0;
  f.idealLengthMs = double(song.noteOns.back().tick) * kTickMs;
  f.driftPercent = 100.0 * (f.lengthMs - f.idealLengthMs) / f.idealLengthMs;
  // Let the song run out (the end record comes one batch wait after the last note),
  // with a second's margin for late ticks on a busy machine.
  if (quick)
    sleepUntilMicroseconds(start + (song.totalTicks - song.noteOns.front().tick) * 10'000 + 1'000'000);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  return f;
}

void print(const char* condition, const PlaybackFigures& f) {
  const bool met = f.gridErrorMs.p99 <= 2.0 && std::fabs(f.driftPercent) <= 0.2;
  std::printf("%-16s onset error |actual - ideal| on the tick grid: %s\n", condition,
              describe(f.gridErrorMs, "ms").c_str());
  std::printf("%-16s length %.1f ms vs ideal %.1f ms: drift %+.4f %%  (targets p99 <= 2 ms, |drift| <= 0.2 %%): %s\n",
              "", f.lengthMs, f.idealLengthMs, f.driftPercent, verdict(met));
  std::printf("%-16s from the first note-on: %s, signed median %+.2f ms; first read step %.2f ms\n", "",
              describe(f.absoluteErrorMs, "ms").c_str(), f.medianSignedErrorMs, f.firstStepMs);
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const Options options = parseOptions(argc, argv, "Playback timing of the real program.", TASTIVA_PROGRAM);
  try {
    XSession x;
    // A quick run's song lasts 2 s and still has chords, keyboard switches and a setting record.
    const GeneratedSong song = options.quick ? generateSong(150, 12) : generateSong(6000, 20240611);
    std::printf("song: %zu note-ons, %d chords, %d keyboard switches, %d setting records, %.1f s\n",
                song.noteOns.size(), song.chords, song.switches, song.settings, double(song.totalTicks) / 100.0);
    TastivaRun run(x, options.program, /*capture=*/true);
    song.write(run.workingFile());
    run.start();
    std::printf("program: %s (window shown %.0f ms after start)\n", options.program.c_str(),
                run.startupMilliseconds());

    const PlaybackFigures idle = playOnce(run, song, options.quick);
    print("idle:", idle);
    PlaybackFigures busy;
    int spinners = 0;
    {
      // The short run only shows that it works: it keeps two cores busy, not all.
      CpuSpinners spin(options.quick ? 2 : 0);
      spinners = spin.count();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      busy = playOnce(run, song, options.quick);
    }
    char label[64];
    std::snprintf(label, sizeof label, "%d cores busy:", spinners);
    print(label, busy);
    if (!run.process().running()) throw std::runtime_error("the program ended during the benchmark");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_playback_timing: %s\n", e.what());
    return 1;
  }
}
