// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer's soundfont loads on a thread of its own at
// start-up: what the keyboards send meanwhile is kept and handed to the
// engine in order once it is ready, no key is left hanging, opening the
// output does not wait for the load, and a soundfont that does not load
// falls back through the output supervisor, which says so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "midi/FluidSynthGlue.h"
#include "midi/MessagesWhileLoading.h"
#include "midi/MidiOutput.h"
#include "midi/OutputSupervisor.h"
#include "midi/SystemMidi.h"
#include "platform/ManualClock.h"
#include "support/FakeOutputs.h"
#include "support/ManualSeconds.h"
#include "support/HeldSoundfontLoader.h"
#include "support/ScopedEnvironment.h"
#include "window/SoundWording.h"

namespace {

using namespace std::chrono_literals;
using Kind = midi::OutputState::Kind;

using midi::Message;
constexpr Message on(int channel, int note) { return Message::noteOn(channel, note, 100); }
constexpr Message off(int channel, int note) { return Message::noteOff(channel, note); }
constexpr Message offByVelocity0(int channel, int note) { return Message::noteOn(channel, note, 0); }
constexpr Message program(int channel, int number) { return Message::programChange(channel, number); }
constexpr Message controller(int channel, int number, int value = 0) {
  return Message::controlChange(channel, number, value);
}

TEST(MessagesWhileLoading, WhatReachesTheEngineOnceItIsReady) {
  const struct {
    const char* what;
    std::vector<Message> sent;
    std::vector<Message> delivered;
  } cases[] = {
      {"start-up's programs, then a held key", {program(0, 0), program(1, 12), on(0, 60)},
       {program(0, 0), program(1, 12), on(0, 60)}},
      {"a key let go before the engine is ready never sounds", {program(0, 0), on(0, 60), off(0, 60), program(1, 12)},
       {program(0, 0), program(1, 12)}},
      {"a note-on of velocity 0 lets go as well", {on(1, 70), offByVelocity0(1, 70)}, {}},
      {"one note-off ends every note-on of its key, as in the engine", {on(0, 60), on(0, 60), off(0, 60)}, {}},
      {"only its own key and channel", {on(0, 60), on(1, 60), on(0, 61), off(0, 60)}, {on(1, 60), on(0, 61)}},
      {"a key struck again after its release sounds once", {on(0, 60), off(0, 60), on(0, 60)}, {on(0, 60)}},
      {"a note-off with nothing to end is kept in its place", {off(0, 60), program(0, 5)}, {off(0, 60), program(0, 5)}},
      {"all notes off ends its channel's notes and is kept",
       {on(0, 60), on(1, 62), controller(0, 123), on(0, 64)}, {on(1, 62), controller(0, 123), on(0, 64)}},
      {"all sound off likewise", {on(2, 60), controller(2, 120)}, {controller(2, 120)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    midi::MessagesWhileLoading messages;
    std::vector<Message> delivered;
    const auto deliver = [&](const Message& m) {
      delivered.push_back(m);
      return true;
    };
    for (const Message& m : c.sent) EXPECT_TRUE(messages.send(m, deliver));
    EXPECT_TRUE(delivered.empty()) << "delivered before the engine was ready";
    messages.open(deliver);
    EXPECT_EQ(delivered, c.delivered);
    delivered.clear();
    EXPECT_TRUE(messages.send(off(0, 60), deliver));
    EXPECT_EQ(delivered, std::vector<Message>{off(0, 60)}) << "once open, a message goes straight through";
  }
}

TEST(MessagesWhileLoading, ClosingAConnectionTakesItsNotesAndAFailedLoadRefusesEverything) {
  midi::MessagesWhileLoading messages;
  std::vector<Message> delivered;
  const auto deliver = [&](const Message& m) {
    delivered.push_back(m);
    return true;
  };
  messages.send(program(0, 19), deliver);
  messages.send(on(0, 60), deliver);
  messages.send(on(1, 72), deliver);
  EXPECT_TRUE(messages.silence());
  EXPECT_EQ(messages.kept(), std::vector<Message>{program(0, 19)});

  messages.close();
  EXPECT_FALSE(messages.send(on(0, 60), deliver));
  EXPECT_TRUE(messages.kept().empty());
  messages.restart();
  EXPECT_TRUE(messages.send(on(0, 61), deliver));
  messages.open(deliver);
  EXPECT_EQ(delivered, std::vector<Message>{on(0, 61)});
  EXPECT_FALSE(messages.silence()) << "an open engine silences its own notes";
}

// Keys typed as fast as a flood gives them: the pairs cancel, what is held
// at the end is all that sounds, and held notes beyond the limit do not grow it.
TEST(MessagesWhileLoading, AFloodOfKeysKeepsOnlyWhatIsHeldAndStaysBounded) {
  midi::MessagesWhileLoading messages;
  const auto refuse = [](const Message&) { return false; };
  for (int i = 0; i < 10'000; ++i) {
    messages.send(on(i % 2, 36 + i % 65), refuse);
    messages.send(off(i % 2, 36 + i % 65), refuse);
  }
  messages.send(on(0, 48), refuse);
  EXPECT_EQ(messages.kept(), std::vector<Message>{on(0, 48)});
  for (int i = 0; i < 3 * int(midi::MessagesWhileLoading::kLimit); ++i) messages.send(on(i % 16, i % 128), refuse);
  EXPECT_LE(messages.kept().size(), midi::MessagesWhileLoading::kLimit);
}

// The loading thread opens while the GUI thread keeps sending: every message
// arrives once, in the order it was sent, whichever side of the opening it fell.
TEST(MessagesWhileLoading, OpeningWhileMessagesComeKeepsTheirOrder) {
  for (int round = 0; round < 20; ++round) {
    midi::MessagesWhileLoading messages;
    std::vector<Message> delivered;  // by one thread at a time: the kept ones, then the sender's
    const auto deliver = [&](const Message& m) {
      delivered.push_back(m);
      return true;
    };
    std::vector<Message> sent;
    for (unsigned i = 0; i < 3000; ++i) sent.push_back(controller(int(i % 16), 7, int(i % 128)));
    std::thread opener([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(50 * round));
      messages.open(deliver);
    });
    for (const Message& m : sent) messages.send(m, deliver);
    opener.join();
    ASSERT_EQ(delivered, sent) << "round " << round;
  }
}

class SynthLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system.builtInSynth().setSoundfontLoader(loader.loader());
    system.setSynthLoadsInBackground(true);
  }
  void TearDown() override {
    loader.release();
    output.close();
  }

  TemporaryConfig config;
  ScopedVariable noCapture{"TASTIVA_MIDI_CAPTURE", std::nullopt};
  HeldSoundfontLoader loader{/*loads=*/false};
  midi::SystemMidi system;
  midi::MidiOutput output{system};
};

// While the load is held the keyboards open the output and play into it at
// once; the "now playing" line says it loads, not that it is silent.
TEST_F(SynthLoadingTest, OpeningTheOutputDoesNotWaitForTheSoundfont) {
  const auto begin = std::chrono::steady_clock::now();
  for (int keyboard = 0; keyboard < 2; ++keyboard) {
    ASSERT_EQ(output.findOutput(), midi::kDefaultOutput);
    ASSERT_TRUE(output.open(midi::kDefaultOutput));
    output.selectProgram(std::int16_t(keyboard), 0, std::int16_t(keyboard * 12));
  }
  output.noteOn(0, 60, 100);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  ASSERT_TRUE(loader.waitForCall(5s));
  EXPECT_TRUE(system.builtInSynth().loading());
  EXPECT_LT(ms, 200) << "opening waited for the held load";
  const midi::OutputState state = system.stateOf(output.handle());
  EXPECT_EQ(state.kind, Kind::BuiltInSynth);
  EXPECT_TRUE(state.loading);
  EXPECT_TRUE(system.survey(false).synthAnswering) << "a loading synthesizer is not one that went away";
}

TEST_F(SynthLoadingTest, ASoundfontThatDoesNotLoadFallsBackThroughTheSupervisorWhichSaysSo) {
  platform::ManualClock clock;
  HeldWork work;
  std::vector<QString> told;
  const midi::OutputSupervisor* telling = nullptr;
  midi::OutputSupervisor::Services services;
  services.output = &output;
  services.system = &system;
  services.timers = &clock;
  services.work = &work;
  services.fellBack = [&](midi::OutputSupervisor::FallBack why) {
    told.push_back(window::SoundWording::fellBack(why, telling->playing()));
  };
  midi::OutputSupervisor supervisor(std::move(services));
  telling = &supervisor;
  ManualSeconds seconds(clock);
  seconds.addListener([&](QTime) { supervisor.secondPassed(); });
  ASSERT_TRUE(output.open(output.findOutput().value_or(midi::kDefaultOutput)));
  supervisor.start();
  ASSERT_TRUE(loader.waitForCall(5s));
  EXPECT_EQ(window::SoundWording::nowPlaying(supervisor.playing()), "Built-in synthesizer, loading the soundfont…");
  clock.advance(1000);
  EXPECT_EQ(window::SoundWording::nowPlaying(supervisor.playing()), "Built-in synthesizer, loading the soundfont…");
  EXPECT_TRUE(told.empty());

  loader.release();
  for (int i = 0; i < 500 && !system.builtInSynth().loadFailed(); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(system.builtInSynth().loadFailed());
  output.noteOn(0, 60, 100);  // into a synthesizer that will not come: dropped, not kept
  clock.advance(1000);  // the look finds it: taken down, the default order tried again (nothing else here)
  EXPECT_EQ(output.handle(), 0u);
  EXPECT_EQ(window::SoundWording::nowPlaying(supervisor.playing()), "Silent: no output answers (retrying)");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The soundfont did not load; Tastiva now plays through: Silent: no output answers (retrying).");
  clock.advance(2000);  // and retried, as a silent output always is
  EXPECT_EQ(told.size(), 1u);
}

}  // namespace

namespace {

// A silent program tries its sound server again and again: each try opens
// only the audio; the soundfont is read once, and again only when another
// one is asked for or the last read failed.
TEST(SynthEngine, TryingASoundServerAgainReadsNoSoundfontAgain) {
  const QByteArray noServer = "tastiva-test-no-server-" + QByteArray::number(::getpid());
  ScopedVariable jack{"JACK_DEFAULT_SERVER", noServer};
  std::vector<std::string> read;
  bool loads = true;
  midi::BuiltInSynth synth;
  synth.setSoundfontLoader([&](fluid_synth_t*, const std::vector<std::string>& soundfonts) {
    read.push_back(soundfonts.front());
    return loads ? soundfonts.front() : std::string();
  });
  struct Try {
    std::string soundfont;
    bool loads;
    std::vector<std::string> readSoFar;
  };
  const Try tries[] = {
      {"a.sf2", true, {"a.sf2"}},
      {"a.sf2", true, {"a.sf2"}},  // kept
      {"b.sf2", true, {"a.sf2", "b.sf2"}},  // another one asked for
      {"b.sf2", true, {"a.sf2", "b.sf2"}},
      {"c.sf2", false, {"a.sf2", "b.sf2", "c.sf2"}},
      {"c.sf2", false, {"a.sf2", "b.sf2", "c.sf2", "c.sf2"}},  // a failed read is tried again
  };
  for (const Try& t : tries) {
    midi::SynthOptions options;
    options.soundfonts = {t.soundfont};
    options.audioDriver = "jack";  // with no server to answer
    loads = t.loads;
    EXPECT_FALSE(synth.start(options));
    EXPECT_EQ(synth.soundfontFailed(), !t.loads) << t.soundfont;
    synth.stop();
    EXPECT_EQ(read, t.readSoFar) << t.soundfont;
  }
}

}  // namespace
