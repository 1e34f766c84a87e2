// SPDX-License-Identifier: GPL-3.0-or-later
// A compressed soundfont (.sf3, MuseScore General) decodes its samples when
// a preset is first chosen, holding FluidSynth's lock meanwhile: the
// synthesizer's JACK cycle must not wait for it. At a 64-frame period
// (1.3 ms) the program's cycle never waits for a decoding at start-up, on a
// change of soundfont and on program changes in a row, and the server
// reports no more late cycles than the same steps make with an uncompressed
// soundfont in the same run (the dummy driver of a loaded machine is late now
// and then with any soundfont; a cycle that waited for the decoding was late
// hundreds of times). Nor does the sender's thread (the
// window's) wait for the decoding: its event loop answers meanwhile. And the
// synthesizer brought up and taken down again and again while it plays never
// crashes.
#include <gtest/gtest.h>

#include <jack/jack.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "midi/BuiltInSynth.h"
#include "midi/JackOwnPorts.h"
#include "support/JackTestServer.h"
#include "support/ScopedEnvironment.h"

namespace {

using namespace std::chrono_literals;

const char* const kCompressedSoundfont = "/usr/share/sounds/sf3/MuseScore_General.sf3";

// A client of the server that counts the late cycles the server reports.
class XrunCounter {
 public:
  XrunCounter() {
    client_ = jack_client_open("xrun-counter", JackNoStartServer, nullptr);
    if (!client_) return;
    jack_set_xrun_callback(
        client_,
        [](void* self) {
          ++static_cast<XrunCounter*>(self)->xruns_;
          return 0;
        },
        this);
    if (jack_activate(client_) != 0) {
      jack_client_close(client_);
      client_ = nullptr;
    }
  }
  ~XrunCounter() {
    if (client_) jack_client_close(client_);
  }
  bool ready() const { return client_ != nullptr; }
  int xruns() const { return xruns_.load(); }

 private:
  jack_client_t* client_ = nullptr;
  std::atomic<int> xruns_{0};
};

class CompressedSoundfontOnJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    if (!std::filesystem::exists(kCompressedSoundfont))
      GTEST_SKIP() << kCompressedSoundfont << " is missing (musescore-general-soundfont)";
    server = std::make_unique<JackTestServer>(64, JackTestServer::Scheduling::RealTimeWherePossible);
    ASSERT_TRUE(server->running()) << server->log().toStdString();
    options.soundfonts = {kCompressedSoundfont};
    options.audioDriver = "jack";
  }

  ScopedVariable noPulse{"PULSE_SERVER", "unix:/nonexistent/pulse"};
  std::unique_ptr<JackTestServer> server;
  midi::SynthOptions options;
};

// What one soundfont's steps cost the server's cycles: the program's longest
// cycle and the late cycles the server reported, step by step.
struct StepCost {
  std::string name;
  std::int64_t longestCycleUs = 0;
  int lateCycles = 0;
};

std::vector<StepCost> costOfTheSteps(const midi::SynthOptions& options, const XrunCounter& counter) {
  midi::BuiltInSynth synth;
  std::unique_ptr<midi::MidiConnection> connection;
  const auto playPrograms = [&](int first, int count) {
    for (int program = first; program < first + count; ++program) {
      EXPECT_TRUE(connection->send(midi::Message::programChange(0, program)));
      EXPECT_TRUE(connection->send(midi::Message::noteOn(0, 60, 100)));
      std::this_thread::sleep_for(20ms);
      EXPECT_TRUE(connection->send(midi::Message::noteOff(0, 60)));
    }
  };
  struct Step {
    const char* name;
    std::function<bool()> run;
  };
  const Step steps[] = {
      {"start-up, as the program's: two keyboards' programs and a key",
       [&] {
         if (!synth.start(options) || !(connection = synth.connect())) return false;
         playPrograms(0, 1);
         return connection->send(midi::Message(0xC1, 0x00, 0x0C));
       }},
      {"20 program changes in a row",
       [&] {
         playPrograms(1, 20);
         return true;
       }},
      {"a change of soundfont",
       [&] {
         connection.reset();
         synth.stop();
         if (!synth.start(options) || !(connection = synth.connect())) return false;
         playPrograms(40, 2);
         return true;
       }},
  };
  midi::JackOwnPorts& ports = midi::jackOwnPorts();
  std::vector<StepCost> costs;
  for (const Step& step : steps) {
    ports.resetLongestCycle();
    const int before = counter.xruns();
    if (!step.run()) {
      ADD_FAILURE() << step.name << ": the synthesizer did not start";
      break;
    }
    std::this_thread::sleep_for(300ms);
    costs.push_back({step.name, ports.longestCycleMicroseconds(), counter.xruns() - before});
  }
  connection.reset();
  synth.stop();
  return costs;
}

// The same steps with the uncompressed default soundfont first, in the same
// run: the late cycles the machine's load makes with any soundfont (2 cores
// beside the suite: up to 14 in a step). A cycle that waited for a decoding
// waits as long as the decoding, a tenth of a second or more (75 cycles): the
// longest cycle must stay far below that, and the late cycles near the
// uncompressed soundfont's.
TEST_F(CompressedSoundfontOnJack, NoCycleIsLateWhileSamplesDecode) {
  ASSERT_TRUE(midi::jackOwnPorts().open());  // in the cycles before anything decodes
  XrunCounter counter;
  ASSERT_TRUE(counter.ready());
  std::this_thread::sleep_for(200ms);
  midi::SynthOptions uncompressed = options;
  uncompressed.soundfonts = {"/usr/share/sounds/sf2/default-GM.sf2"};
  const std::vector<StepCost> calibration = costOfTheSteps(uncompressed, counter);
  const std::vector<StepCost> costs = costOfTheSteps(options, counter);
  ASSERT_EQ(costs.size(), calibration.size());
  const std::int64_t periodUs = 64 * 1'000'000 / 48'000;
  const char* const scheduling = server->realTime() ? "real-time server" : "server without real-time scheduling";
  for (std::size_t i = 0; i < costs.size(); ++i) {
    SCOPED_TRACE(costs[i].name);
    std::printf("%s: longest cycle %lld us of %lld, late cycles %d; with an uncompressed soundfont %lld us, %d (%s)\n",
                costs[i].name.c_str(), (long long)costs[i].longestCycleUs, (long long)periodUs, costs[i].lateCycles,
                (long long)calibration[i].longestCycleUs, calibration[i].lateCycles, scheduling);
    EXPECT_LT(costs[i].longestCycleUs, 10'000) << "the cycle waited";
    EXPECT_LE(costs[i].lateCycles, 10 + 2 * calibration[i].lateCycles) << "late JACK cycles";
  }
}

TEST_F(CompressedSoundfontOnJack, TheSendersEventLoopAnswersWhileAProgramChangeDecodes) {
  midi::BuiltInSynth synth;
  ASSERT_TRUE(synth.start(options));
  auto connection = synth.connect();
  ASSERT_TRUE(connection);
  // The event loop's longest wait between two ticks of a 10 ms timer, while
  // programs never used before are chosen and played from its thread.
  QElapsedTimer sinceTick, decoding;
  qint64 longestGapMs = 0;
  QTimer ticks;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    longestGapMs = std::max(longestGapMs, sinceTick.restart());
  });
  std::thread waiter;
  QTimer::singleShot(0, [&] {
    sinceTick.start();
    decoding.start();
    ticks.start(10);
    for (const int program : {0, 19, 40, 56, 73}) {
      EXPECT_TRUE(connection->send(midi::Message::programChange(0, program)));
      EXPECT_TRUE(connection->send(midi::Message::noteOn(0, 60, 100)));
      EXPECT_TRUE(connection->send(midi::Message::noteOff(0, 60)));
    }
    waiter = std::thread([&] {
      synth.waitUntilDelivered();
      QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
  });
  QCoreApplication::exec();
  waiter.join();
  const qint64 decodingMs = decoding.elapsed();
  std::printf("five new programs reached the engine after %lld ms; the event loop's longest gap %lld ms\n",
              (long long)decodingMs, (long long)longestGapMs);
  EXPECT_LT(longestGapMs, 100) << "the event loop waited for the decoding";
  connection.reset();
  synth.stop();
}

TEST_F(CompressedSoundfontOnJack, BroughtUpAndDownTwoHundredTimesItNeverCrashes) {
  midi::BuiltInSynth synth;
  for (int start = 0; start < 200; ++start) {
    SCOPED_TRACE("start " + std::to_string(start + 1));
    ASSERT_TRUE(synth.start(options));
    auto connection = synth.connect();
    ASSERT_TRUE(connection);
    // A program not chosen before decodes as the next cycles render.
    ASSERT_TRUE(connection->send(midi::Message::programChange(0, int(start % 128))));
    ASSERT_TRUE(connection->send(midi::Message::noteOn(0, 60, 100)));
    connection.reset();
    synth.stop();
  }
}

}  // namespace
