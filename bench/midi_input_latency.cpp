// SPDX-License-Identifier: GPL-3.0-or-later
// MIDI in to message out: how long a note-on from a MIDI source takes
// through the real program, from the JACK cycle that sent it to its line in
// the program's capture file.
//
// A private JACK server with the dummy driver and a short period (64 frames
// at 48 kHz, 1.33 ms), the real program on the benchmark's X server, and a
// source client in this process whose output port is connected to
// Tastiva:midi_in. The server's cycles wait for a client that is late
// (--sync): by default the next cycle runs past it and overwrites what the
// source wrote for it, and without real-time scheduling a loaded machine
// lost a note that way every few runs. Each note-on goes out in the next
// process cycle of the source; its send time is CLOCK_MONOTONIC read at the
// start of the process callback that writes it (JackMidiSource), which is
// also when that cycle's processing began: the source is first in the graph. The driver's own
// schedule (jack_get_cycle_times) is printed beside it: without real-time
// scheduling on a loaded machine it runs milliseconds behind, so it is no
// measure of when a cycle ran.
//
// The raw figure (send to capture) includes the JACK transport: the reading
// client sees the event in the cycle the server delivers it in, the send
// cycle when the reader follows the source in the graph, else the next one.
// The target applies from the start of that cycle (arrival) to the capture
// (output).
#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <thread>

#include "support/CaptureFile.h"
#include "support/JackMidiSource.h"
#include "support/JackTestServer.h"
#include "support/PrivateDevShm.h"
#include "support/MachineLoad.h"
#include "support/Options.h"
#include "support/Statistics.h"
#include "support/TastivaRun.h"

namespace {

using namespace bench;

constexpr int kPeriodFrames = 64;
constexpr int kLowestNote = 40;  // 48 notes from here: each key's release countdown is over before it comes again
constexpr int kNoteCount = 48;
constexpr double kTargetMs = 1.0;

// Which of the notes sent never reached the capture, and when: captured in
// the order sent, a note sent that is not the next one captured was lost.
std::string missingNotes(const std::vector<int>& expected, const std::vector<JackMidiSource::Stamp>& stamps,
                         const std::vector<CapturedMessage>& ons, std::int64_t now) {
  std::string told;
  std::size_t c = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (c < ons.size() && ons[c].data1 == expected[i]) {
      ++c;
      continue;
    }
    told += "; note-on " + std::to_string(i) + " (note " + std::to_string(expected[i]) + ") missing";
    if (i < stamps.size()) told += ", sent " + std::to_string((now - stamps[i].writtenAt) / 1000) + " ms ago";
  }
  if (!ons.empty()) told += "; the last capture " + std::to_string((now - ons.back().microseconds) / 1000) + " ms ago";
  return told;
}

void measure(const Options& options, int notes) {
  // Every note sent is to be captured: a cycle waits for a reader that is late.
  JackTestServer server(kPeriodFrames, JackTestServer::Scheduling::Ordinary,
                        JackTestServer::Cycles::WaitForEveryClient);
  if (!server.running()) throw std::runtime_error("the JACK server did not start: " + server.log().toStdString());
  XSession x;
  TastivaRun run(x, options.program, /*capture=*/true);
  run.start();

  JackMidiSource source("latency-source");
  if (!source.opened()) throw std::runtime_error("the source could not open a JACK client");
  const auto deadline = nowMicroseconds() + 20'000'000;
  while (!source.connectTo("Tastiva:midi_in")) {
    if (nowMicroseconds() > deadline) throw std::runtime_error("Tastiva:midi_in did not appear");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the connection takes effect in a later cycle

  const std::size_t from = readCapture(run.capturePath()).size();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pause(15'000, 45'000);
  std::vector<int> expected;
  for (int i = 0; i < notes; ++i) {
    const int note = kLowestNote + i % kNoteCount;
    sleepMicroseconds(pause(random));
    source.send({0x90, std::uint8_t(note), 100}, /*stamped=*/true);
    expected.push_back(note);
    sleepMicroseconds(5'000);
    source.send({0x80, std::uint8_t(note), 0});
  }
  if (!source.waitUntilSent(std::chrono::seconds(5))) throw std::runtime_error("the source's cycles stopped");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  if (!run.process().running()) throw std::runtime_error("the program ended during the benchmark");

  const std::vector<JackMidiSource::Stamp> stamps = source.takeStamps();
  const std::vector<CapturedMessage> ons = noteOns(readCapture(run.capturePath()), from);
  if (ons.size() != stamps.size() || stamps.size() != expected.size())
    throw std::runtime_error(std::to_string(expected.size()) + " note-ons sent, " + std::to_string(stamps.size()) +
                             " stamped, " + std::to_string(ons.size()) + " captured" +
                             missingNotes(expected, stamps, ons, nowMicroseconds()));
  // Delivered in the send cycle when the note is out before the next cycle's
  // callback ran (the reading client follows the source in the server's
  // graph); otherwise taken to have come with the next cycle.
  std::vector<double> raw, arrivalToOutput, driverLag;
  int sameCycle = 0;
  for (std::size_t i = 0; i < ons.size(); ++i) {
    if (ons[i].data1 != expected[i]) throw std::runtime_error("note-on " + std::to_string(i) + " is not the note sent");
    const JackMidiSource::Stamp& s = stamps[i];
    raw.push_back(double(ons[i].microseconds - s.writtenAt) / 1000.0);
    const bool inSendCycle = ons[i].microseconds < s.nextCycleAt;
    sameCycle += inSendCycle;
    arrivalToOutput.push_back(double(ons[i].microseconds - (inSendCycle ? s.writtenAt : s.nextCycleAt)) / 1000.0);
    driverLag.push_back(double(s.writtenAt - s.nominalCycleStart) / 1000.0);
  }
  const double periodMs = 1000.0 * source.periodFrames() / source.sampleRate();
  const Summary rawSummary = summarize(raw), arrival = summarize(arrivalToOutput), lag = summarize(driverLag);
  std::printf("MIDI source on JACK -> Tastiva:midi_in -> the real program's capture (%s)\n", machineLoad().c_str());
  std::printf("  JACK period: %u frames at %.0f Hz = %.3f ms (dummy driver, --no-realtime, --sync, server %s)\n",
              source.periodFrames(), source.sampleRate(), periodMs, server.name().toStdString().c_str());
  std::printf("  %zu note-ons, 15..45 ms apart; %d of them out before the next cycle ran (delivered in the send "
              "cycle)\n", ons.size(), sameCycle);
  std::printf("  send (source's process callback) -> capture, raw:  %s\n", describe(rawSummary, "ms", 3).c_str());
  std::printf("  arrival (start of the delivery cycle) -> output:    p50 %.3f, p99 %.3f, max %.3f ms  "
              "(target p99 <= %.1f ms after arrival): %s\n",
              arrival.p50, arrival.p99, arrival.max, kTargetMs, verdict(arrival.p99 <= kTargetMs));
  std::printf("  (the dummy driver's cycles ran %s behind its own schedule, jack_get_cycle_times)\n",
              describe(lag, "ms", 3).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: JACK's servers and clients in a /dev/shm of this program's own.
  testsupport::enterPrivateDevShm();
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const Options options = parseOptions(argc, argv, "MIDI input latency through JACK.", TASTIVA_PROGRAM);
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) {
    std::printf("skipped: %s\n", qPrintable(why));
    return 0;
  }
  try {
    measure(options, options.quick ? 10 : 400);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_midi_input_latency: %s\n", e.what());
    return 1;
  }
}
