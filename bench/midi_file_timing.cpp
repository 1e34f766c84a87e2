// SPDX-License-Identifier: GPL-3.0-or-later
// A MIDI file keeps time: the real program opens a generated Standard MIDI
// File given on its command line and plays it through its Qt event loop and
// timers into the capture output. Every note-on is compared with its moment
// in the file, worked out here from the file's tempo map (a tempo change
// every bar, 50 to 200 beats a minute, in the conductor track and in a hand's
// track), once with the machine idle and once with every core kept busy. The
// moments are laid where the note-ons after the first put the file's start
// (their median offset), as bench_playback_timing lays a song's on its grid.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/CaptureFile.h"
#include "support/CpuSpinners.h"
#include "support/Options.h"
#include "support/Statistics.h"
#include "support/TastivaRun.h"

namespace {

using namespace bench;

constexpr int kTicksPerQuarter = 480;

struct TimedEvent {
  std::int64_t tick = 0;
  std::vector<std::uint8_t> bytes;  // a channel message or a meta event (FF type length data)
};

struct GeneratedFile {
  std::vector<std::uint8_t> bytes;
  std::vector<std::int64_t> noteOnMicroseconds;  // in the order the notes sound
};

void variableLength(std::vector<std::uint8_t>& out, std::uint32_t value) {
  std::uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n--) out.push_back(std::uint8_t(groups[n] | (n ? 0x80 : 0)));
}

void bigEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(std::uint8_t(value >> (8 * i)));
}

std::vector<std::uint8_t> trackChunk(std::vector<TimedEvent> events) {
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
  std::vector<std::uint8_t> body;
  std::int64_t at = 0;
  for (const TimedEvent& e : events) {
    variableLength(body, std::uint32_t(e.tick - at));
    at = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<std::uint8_t> chunk{'M', 'T', 'r', 'k'};
  bigEndian(chunk, std::uint32_t(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

TimedEvent tempo(std::int64_t tick, std::uint32_t microsecondsPerQuarter) {
  return {tick, {0xFF, 0x51, 0x03, std::uint8_t(microsecondsPerQuarter >> 16), std::uint8_t(microsecondsPerQuarter >> 8),
                 std::uint8_t(microsecondsPerQuarter)}};
}

// Two hands and drums, `bars` bars of 4/4 after a bar's rest; a tempo change
// each bar (every third one in the right hand's track instead of the conductor's).
GeneratedFile generateFile(int bars, unsigned seed) {
  std::srand(seed);
  std::vector<TimedEvent> conductor, right, left, drums;
  std::vector<std::pair<std::int64_t, std::uint32_t>> tempoMap;  // tick, microseconds per quarter
  const std::int64_t bar = 4 * kTicksPerQuarter;
  for (int b = 0; b < bars; ++b) {
    // The first bar is a rest of 2 s: the program's start-up is over (its
    // output quiet) before the first note.
    const std::uint32_t perQuarter = b == 0 ? 500000 : 300000 + std::uint32_t(std::rand() % 900001);  // 200 to 50 a minute
    tempoMap.emplace_back(b * bar, perQuarter);
    (b % 3 == 2 ? right : conductor).push_back(tempo(b * bar, perQuarter));
  }
  std::vector<std::int64_t> noteOnTicks;
  auto note = [&](std::vector<TimedEvent>& track, int channel, std::int64_t tick, int pitch, std::int64_t length) {
    track.push_back({tick, {std::uint8_t(0x90 | channel), std::uint8_t(pitch), 90}});
    track.push_back({tick + length, {std::uint8_t(0x80 | channel), std::uint8_t(pitch), 0}});
    noteOnTicks.push_back(tick);
  };
  right.push_back({0, {0xC0, 0}});
  left.push_back({0, {0xC1, 32}});
  for (std::int64_t t = bar; t < bars * bar; t += kTicksPerQuarter / 4) {
    note(right, 0, t, 60 + std::rand() % 24, kTicksPerQuarter / 8);
    if (t % (kTicksPerQuarter / 2) == 0) {
      note(left, 1, t, 36 + std::rand() % 18, kTicksPerQuarter / 3);
      note(left, 1, t, 55 + std::rand() % 4, kTicksPerQuarter / 3);  // a chord
    }
    if (t % kTicksPerQuarter == 0) note(drums, 9, t + 7, 36 + std::rand() % 10, 30);  // off the beat by 7 ticks
    if (t % 240 == 0) right.push_back({t + 3, {0xE0, std::uint8_t(std::rand() % 128), 64}});
  }
  std::sort(noteOnTicks.begin(), noteOnTicks.end());

  GeneratedFile file;
  auto microsecondsAt = [&](std::int64_t tick) {
    double us = 0;
    std::int64_t from = 0;
    std::uint32_t perQuarter = 500000;
    for (auto [at, next] : tempoMap) {
      if (at >= tick) break;
      us += double(at - from) * perQuarter / kTicksPerQuarter;
      from = at;
      perQuarter = next;
    }
    return std::int64_t(std::llround(us + double(tick - from) * perQuarter / kTicksPerQuarter));
  };
  for (std::int64_t tick : noteOnTicks) file.noteOnMicroseconds.push_back(microsecondsAt(tick));

  file.bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 4};
  bigEndian(file.bytes, kTicksPerQuarter, 2);
  for (auto* track : {&conductor, &right, &left, &drums}) {
    const std::vector<std::uint8_t> chunk = trackChunk(*track);
    file.bytes.insert(file.bytes.end(), chunk.begin(), chunk.end());
  }
  return file;
}

struct Figures {
  Summary errorMs;
  double medianSignedMs = 0;
  double driftPercent = 0;
};

// Waits for the playback's note-ons from capture line `from` on and compares them with the file's.
Figures measure(TastivaRun& run, const GeneratedFile& file, std::size_t from) {
  const std::int64_t deadline = nowMicroseconds() + file.noteOnMicroseconds.back() + 30'000'000;
  std::vector<CapturedMessage> notes;
  while (nowMicroseconds() < deadline) {
    notes.clear();
    for (const CapturedMessage& m : noteOns(readCapture(run.capturePath()), from))
      if (m.data2 > 0) notes.push_back(m);
    if (notes.size() >= file.noteOnMicroseconds.size()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (notes.size() != file.noteOnMicroseconds.size())
    throw std::runtime_error("the playback gave " + std::to_string(notes.size()) + " note-ons, the file has " +
                             std::to_string(file.noteOnMicroseconds.size()));
  std::vector<double> signedErrors;
  for (std::size_t i = 0; i < notes.size(); ++i)
    signedErrors.push_back(double(notes[i].microseconds - notes.front().microseconds -
                                  file.noteOnMicroseconds[i] + file.noteOnMicroseconds.front()) / 1000.0);
  const double origin = summarize(std::vector<double>(signedErrors.begin() + 1, signedErrors.end())).p50;
  std::vector<double> errors;
  for (double e : signedErrors) errors.push_back(std::fabs(e - origin));
  Figures f;
  f.errorMs = summarize(errors);
  f.medianSignedMs = origin;
  const double length = double(notes.back().microseconds - notes.front().microseconds);
  const double ideal = double(file.noteOnMicroseconds.back() - file.noteOnMicroseconds.front());
  f.driftPercent = 100.0 * (length - ideal) / ideal;
  return f;
}

void print(const char* condition, const Figures& f) {
  std::printf("%-16s note-on error |actual - file's moment|: %s  (target p99 <= 2 ms): %s\n", condition,
              describe(f.errorMs, "ms").c_str(), verdict(f.errorMs.p99 <= 2.0));
  std::printf("%-16s signed median %+.2f ms from the first note-on; drift %+.4f %%\n", "", f.medianSignedMs,
              f.driftPercent);
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const Options options = parseOptions(argc, argv, "MIDI file playback timing of the real program.", TASTIVA_PROGRAM);
  try {
    XSession x;
    const GeneratedFile file = generateFile(options.quick ? 2 : 25, 20261231);
    std::printf("file: %zu note-ons over %.1f s, a tempo change every bar (50-200 beats a minute)\n",
                file.noteOnMicroseconds.size(), double(file.noteOnMicroseconds.back()) / 1e6);
    TastivaRun run(x, options.program, /*capture=*/true);
    const std::string path = run.dataFolder() + "generated.mid";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.bytes.data()),
                                                std::streamsize(file.bytes.size()));
    run.setArguments({path});
    run.start();
    std::printf("program: %s (window shown %.0f ms after start)\n", options.program.c_str(),
                run.startupMilliseconds());
    // Given on the command line, the file plays once the window is drawn.
    print("idle:", measure(run, file, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the file's last notes end before it plays again
    Figures busy;
    int spinners = 0;
    {
      CpuSpinners spin(options.quick ? 2 : 0);
      spinners = spin.count();
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const std::size_t from = readCapture(run.capturePath()).size();
      run.clickButton(instrument::Button::Play);
      busy = measure(run, file, from);
    }
    char label[64];
    std::snprintf(label, sizeof label, "%d cores busy:", spinners);
    print(label, busy);
    if (!run.process().running()) throw std::runtime_error("the program ended during the benchmark");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_midi_file_timing: %s\n", e.what());
    return 1;
  }
}
