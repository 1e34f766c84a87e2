// SPDX-License-Identifier: GPL-3.0-or-later
// The real program under a flood of MIDI from a JACK source: 10,000 note-ons
// and note-offs a second for ten seconds, on every note and channel, with
// the velocities' limits, truncated messages and whole system exclusive
// messages among them; a 1 MB system exclusive message after it. Meanwhile a
// computer key struck once a second through the X server still sounds
// within 10 ms (the middle one, and the wake-ups a loaded machine makes
// late), the peak memory stays where it was, and once the source goes (its
// notes held until their note-offs, which a flood on every channel leaves
// many without) nothing sounds.
// Runs under an X server (ctest runs it on an X server of its own); skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "support/AddressSanitizer.h"
#include "support/CaptureFile.h"
#include "support/JackMidiSource.h"
#include "support/JackTestServer.h"
#include "support/MachineLoad.h"
#include "support/TastivaRun.h"
#include "support/WakeUpLateness.h"

namespace {

using namespace std::chrono_literals;

constexpr unsigned kZKeycode = 52;  // Z: key 12 of the lower keyboard
constexpr int kZNote = 36 + 12;     // the flood leaves it out, so the key's note-ons are its own
constexpr int kMessagesPerSecond = 10'000;
constexpr int kFloodSeconds = 10;
constexpr std::int64_t kKeyLimitUs = 10'000;
// Peak resident memory may grow this much over the flood. The queue between
// the threads holds what one GUI stall gathers (a few thousand 3-byte
// messages), the capture file is written through; a leak of 16 bytes for
// each of the 100,000 messages would pass 1.5 MiB.
constexpr double kPeakGrowthMiB = 1.5;

// Note-ons (velocity above 0) with no later note-off of the same channel and note.
std::vector<bench::CapturedMessage> stillSounding(const std::vector<bench::CapturedMessage>& messages) {
  std::map<std::pair<int, int>, const bench::CapturedMessage*> sounding;
  for (const bench::CapturedMessage& m : messages) {
    const int kind = m.status & 0xF0;
    const std::pair<int, int> note{m.channel(), m.data1};
    if (kind == 0x90 && m.data2 > 0)
      sounding[note] = &m;
    else if (kind == 0x80 || kind == 0x90)
      sounding.erase(note);
  }
  std::vector<bench::CapturedMessage> out;
  for (const auto& [note, m] : sounding) out.push_back(*m);
  return out;
}

// One message of the flood: mostly note-ons and note-offs, now and then a
// truncated one or a whole system exclusive message.
std::vector<unsigned char> floodMessage(std::mt19937& random, std::size_t sysexSize) {
  static constexpr unsigned char kVelocities[] = {0, 1, 126, 127};
  std::uniform_int_distribution<int> byte(0, 127), channel(0, 15), pick(0, 999);
  int note = byte(random);
  while (note == kZNote) note = byte(random);
  const int velocity = pick(random) < 200 ? kVelocities[pick(random) % 4] : byte(random);
  const int kind = pick(random);
  if (kind < 5) return {std::uint8_t(0x90 | channel(random)), std::uint8_t(note)};  // truncated
  if (kind < 8) return {0xE0};
  if (kind < 9 && sysexSize >= 2) {
    std::vector<unsigned char> sysex(sysexSize, 0x55);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    return sysex;
  }
  const std::uint8_t status = std::uint8_t((pick(random) % 2 ? 0x90 : 0x80) | channel(random));
  return {status, std::uint8_t(note), std::uint8_t(velocity)};
}

TEST(ProgramMidiInputFlood, KeysStillSoundAtOnceMemoryStaysAndNothingSoundsAfter) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display (tests/lib/with-x-server)";
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  JackTestServer server(256, JackTestServer::Cycles::WaitForEveryClient);
  ASSERT_TRUE(server.running()) << server.log().toStdString();
  bench::XSession x;
  bench::TastivaRun run(x, TASTIVA_PROGRAM, /*capture=*/true);
  ASSERT_NO_THROW(run.start(60s));
  JackMidiSource source("flood-source");
  ASSERT_TRUE(source.opened());
  ASSERT_TRUE(waitFor([&] { return source.connectTo("Tastiva:midi_in"); }, 30s)) << "no Tastiva:midi_in";
  std::this_thread::sleep_for(300ms);

  // Warm up every path the flood takes, so the peak before is the program's working size.
  auto strikeZ = [&] {
    const std::int64_t at = x.keyDown(kZKeycode);
    std::this_thread::sleep_for(30ms);
    x.keyUp(kZKeycode);
    return at;
  };
  strikeZ();
  for (int note = 0; note < 128; ++note) source.send({0x90, std::uint8_t(note), 64});
  for (int note = 0; note < 128; ++note) source.send({0x80, std::uint8_t(note), 0});
  ASSERT_TRUE(source.waitUntilSent(5s));
  std::this_thread::sleep_for(1500ms);
  const double peakBefore = run.process().peakResidentMiB();

  // The flood, from a thread of its own: ten messages each millisecond.
  // Beside it, the machine's own lateness, for the keys' bound.
  std::optional<testsupport::WakeUpLateness> lateness(std::in_place);
  std::atomic<bool> flooding{true};
  std::atomic<int> refused{0};
  const std::size_t from = bench::readCapture(run.capturePath()).size();
  std::thread flood([&] {
    std::mt19937 random(1234);
    const std::size_t sysexSize = std::min<std::size_t>(source.largestMessage(), 512);
    const std::int64_t start = bench::nowMicroseconds();
    for (int ms = 0; ms < kFloodSeconds * 1000; ++ms) {
      bench::sleepUntilMicroseconds(start + ms * 1000);
      for (int i = 0; i < kMessagesPerSecond / 1000; ++i)
        if (!source.send(floodMessage(random, sysexSize))) ++refused;
    }
    flooding = false;
  });
  std::vector<std::int64_t> struck;
  while (flooding) {
    std::this_thread::sleep_for(1s);
    if (flooding) struck.push_back(strikeZ());
  }
  flood.join();
  const std::int64_t keyBound = lateness->boundMicroseconds(kKeyLimitUs);
  const std::int64_t lateUs = lateness->worstMicroseconds();
  lateness.reset();
  ASSERT_TRUE(source.waitUntilSent(10s)) << "the source could not get the flood out";
  EXPECT_EQ(refused, 0) << "the source's queue overflowed: the flood was thinner than it says";

  // Beside the flood: 1 MB of system exclusive in pieces, as a device sends a
  // dump, then a note that must still strike.
  const std::size_t piece = std::max<std::size_t>(source.largestMessage() / 2, 16);
  std::vector<unsigned char> chunk(piece, 0x2A);
  chunk.front() = 0xF0;
  ASSERT_TRUE(source.send(chunk));
  chunk.front() = 0x2A;
  for (std::size_t sent = piece; sent + piece < (1u << 20); sent += piece)
    while (!source.send(chunk)) std::this_thread::sleep_for(5ms);
  chunk.back() = 0xF7;
  ASSERT_TRUE(source.send(chunk));
  ASSERT_TRUE(source.waitUntilSent(60s)) << "the source could not get the system exclusive out";
  const std::size_t beforeNote = bench::readCapture(run.capturePath()).size();
  ASSERT_TRUE(source.send({0x90, kZNote, 100}));
  EXPECT_TRUE(waitFor([&] { return !bench::noteOns(bench::readCapture(run.capturePath()), beforeNote).empty(); }, 5s))
      << "a note after 1 MB of system exclusive did not strike";

  // The source goes: every note it holds ends at once; a computer key's
  // release countdown runs out about a second after its strike.
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(source.disconnectFrom("Tastiva:midi_in"));
  std::this_thread::sleep_for(2000ms);
  ASSERT_TRUE(run.process().running()) << "the program ended under the flood";
  const double peakAfter = run.process().peakResidentMiB();
  const std::vector<bench::CapturedMessage> captured = bench::readCapture(run.capturePath());
  const std::vector<bench::CapturedMessage> during(captured.begin() + long(from), captured.end());
  std::printf("flood (%s): %zu messages out of the program; peak resident %.1f MiB before, %.1f MiB after\n",
              bench::machineLoad().c_str(), during.size(), peakBefore, peakAfter);
  if (!testsupport::kUnderAddressSanitizer) {
    EXPECT_LE(peakAfter - peakBefore, kPeakGrowthMiB);
  }

  // Each computer key's note-on: the first one of its note after the key went down.
  ASSERT_GE(struck.size(), std::size_t(kFloodSeconds - 1));
  std::vector<double> keyMs;
  for (std::int64_t at : struck) {
    const auto on = std::find_if(during.begin(), during.end(), [&](const bench::CapturedMessage& m) {
      return m.isNoteOn() && m.data2 > 0 && m.data1 == kZNote && m.microseconds >= at;
    });
    ASSERT_NE(on, during.end()) << "a computer key struck during the flood did not sound";
    keyMs.push_back(double(on->microseconds - at) / 1000.0);
  }
  // The middle key's time: a backlog of the flood holds up every key, one
  // key a loaded machine's scheduler held up says nothing of the program.
  std::vector<double> sorted = keyMs;
  std::sort(sorted.begin(), sorted.end());
  if (!testsupport::kUnderAddressSanitizer) {
    EXPECT_LE(sorted[sorted.size() / 2], keyBound / 1000.0) << "computer key to note-on during the flood, the middle key";
  }
  std::printf("computer key to note-on during the flood (ms):");
  for (double ms : keyMs) std::printf(" %.2f", ms);
  std::printf("; bound %.2f ms (the machine woke a thread up to %.2f ms late)\n", keyBound / 1000.0, lateUs / 1000.0);

  const auto sounding = stillSounding(captured);
  for (const bench::CapturedMessage& m : sounding)
    ADD_FAILURE() << "still sounding: channel " << m.channel() << " note " << m.data1 << " from " << m.microseconds;
}

}  // namespace
