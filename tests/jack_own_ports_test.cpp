// SPDX-License-Identifier: GPL-3.0-or-later
// Tastiva's own JACK ports as the program ends: what was sent last (the
// notes' ends) leaves Tastiva:midi_out before the ports go, however soon
// after it the ports are closed, and jack_midi_dump hears it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "midi/JackOwnPorts.h"
#include "support/JackTestServer.h"

namespace {

using namespace std::chrono_literals;

const QString kDumpPort = "tastiva-dump:input";

TEST(JackOwnPorts, WhatWasSentLastLeavesBeforeThePortsClose) {
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  // Long cycles (43 ms): the ports closed right after the sending are closed
  // well inside the cycle that would carry it.
  JackTestServer server(2048);
  ASSERT_TRUE(server.running()) << server.log().toStdString();
  // Never destroyed, as the program's own: its relay thread runs on.
  auto& ports = *new midi::JackOwnPorts;
  ASSERT_TRUE(ports.open());
  TestChildProcess dump("jack_midi_dump", {"tastiva-dump"});
  ASSERT_TRUE(dump.started());
  const auto has = [&](const QString& port) {
    const auto all = server.ports();
    return std::find(all.begin(), all.end(), port) != all.end();
  };
  ASSERT_TRUE(waitFor([&] { return has(kDumpPort); }, 15s));
  runToEnd("jack_connect", {"-s", server.name(), "Tastiva:midi_out", kDumpPort});
  // The first connection takes the client into the cycles and connects again.
  ASSERT_TRUE(waitFor(
      [&] {
        const auto connections = server.connections();
        const auto out = connections.find("Tastiva:midi_out");
        return ports.carrying() && out != connections.end() && out->second == std::vector<QString>{kDumpPort};
      },
      10s));

  const unsigned char noteOff[] = {0x80, 0x3C, 0x00}, lowerOff[] = {0xB0, 0x7B, 0x00}, upperOff[] = {0xB1, 0x7B, 0x00};
  for (const unsigned char* message : {noteOff, lowerOff, upperOff}) ASSERT_TRUE(ports.send(message, 3));
  const auto closing = std::chrono::steady_clock::now();
  ports.close();
  const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - closing).count();
  std::printf("the ports closed %.0f ms after the last message was sent\n", took);
  EXPECT_FALSE(ports.running());
  EXPECT_LT(took, double(midi::JackOwnPorts::kDrainLimit.count()) + 2000);

  const QStringList sent{"80 3C 00", "B0 7B 00", "B1 7B 00"};
  waitFor([&] { return midiDumpMessages(dump.output()).size() >= sent.size(); }, 5s);
  EXPECT_EQ(midiDumpMessages(dump.output()).join(", ").toStdString(), sent.join(", ").toStdString());
}

}  // namespace
