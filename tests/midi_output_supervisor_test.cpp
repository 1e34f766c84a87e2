// SPDX-License-Identifier: GPL-3.0-or-later
// The output supervisor on virtual time, against outputs whose ports come
// and go and whose synthesizer's sound server goes away: where the sound
// falls back to, when it returns, what the keyboards send again, which
// notes get their note-offs, and what the "now playing" line says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <map>

#include "midi/FluidSynthGlue.h"
#include "midi/MidiOutput.h"
#include "midi/MidiOutputSystem.h"
#include "midi/OutputSupervisor.h"
#include "midi/OwnPortOutput.h"
#include "platform/ManualClock.h"
#include "support/FakeOutputs.h"
#include "support/ManualSeconds.h"
#include "window/SoundWording.h"

namespace {

using Kind = midi::OutputState::Kind;

class SupervisorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outputs.ports = {"synth-box:in"};
    outputs.settings.setMidiOutput("synth-box:in");
    supervisor = makeSupervisor();
    // The program's seconds give it its looks.
    seconds.addListener([this](QTime) { supervisor->secondPassed(); });
    // Start-up opens the default output as the keyboards do.
    ASSERT_TRUE(output.open(output.findOutput().value_or(midi::kDefaultOutput)));
    supervisor->start();
    outputs.sent.clear();
  }
  std::unique_ptr<midi::OutputSupervisor> makeSupervisor() {
    midi::OutputSupervisor::Services services;
    services.output = &output;
    services.system = &outputs;
    services.timers = &clock;
    services.work = &work;
    services.reopened = [this] {
      ++reopenings;
      output.selectProgram(0, 0, 0);
      output.selectProgram(1, 0, 12);
    };
    services.fellBack = [this](midi::OutputSupervisor::FallBack why) {
      told.push_back(window::SoundWording::fellBack(why, supervisor->playing()));
    };
    services.connectInput = [this](const std::string& source) {
      connections.push_back(source);
      return source.empty() || std::find(outputs.sources.begin(), outputs.sources.end(), source) != outputs.sources.end();
    };
    services.sourceGone = [this] { ++sourcesGone; };
    return std::make_unique<midi::OutputSupervisor>(std::move(services));
  }
  // As the sound settings choose: the choice kept, then applied.
  void chooseOutput(const std::string& port) {
    outputs.settings.setMidiOutput(port);
    if (port.empty())
      supervisor->chooseBuiltInSynth();
    else
      supervisor->choosePort(port);
  }
  void chooseSource(const std::string& source) {
    outputs.settings.setMidiInput(source);
    supervisor->chooseSource(source);
  }
  QString nowPlaying() const { return window::SoundWording::nowPlaying(supervisor->playing()); }
  Kind playing() const { return outputs.stateOf(output.handle()).kind; }
  std::vector<std::string> takeSent() { return std::exchange(outputs.sent, {}); }

  FakeOutputs outputs;
  midi::MidiOutput output{outputs};
  platform::ManualClock clock;
  HeldWork work;
  std::unique_ptr<midi::OutputSupervisor> supervisor;
  ManualSeconds seconds{clock};
  int reopenings = 0;
  std::vector<std::string> connections;  // what the input was told to connect to
  int sourcesGone = 0;                     // how often it was told its source went
  std::vector<QString> told;
};

TEST_F(SupervisorTest, AVanishedPortFallsBackToTheSynthWithinASecondAndComesBackWithinTwo) {
  ASSERT_EQ(playing(), Kind::Port);
  output.noteOn(0, 60, 127);
  outputs.ports.clear();  // unplugged
  takeSent();
  clock.advance(1000);
  EXPECT_EQ(playing(), Kind::BuiltInSynth);
  EXPECT_EQ(reopenings, 1);
  // No note-off for the note on the lost port; the programs go to the synth.
  EXPECT_EQ(takeSent(), (std::vector<std::string>{"synth B0 00 00", "synth C0 00 00", "synth B1 00 00",
                                                   "synth C1 0C 00"}));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].contains("Built-in synthesizer, JACK, 5.3 ms buffer")) << told[0].toStdString();
  EXPECT_EQ(nowPlaying(), "Built-in synthesizer, JACK, 5.3 ms buffer");

  output.noteOn(0, 62, 127);  // sounding on the synth when the port returns
  outputs.ports = {"synth-box:in"};
  takeSent();
  clock.advance(1000);
  EXPECT_EQ(playing(), Kind::Port);
  EXPECT_EQ(reopenings, 2);
  EXPECT_EQ(takeSent(), (std::vector<std::string>{"synth 80 3E 00", "port:synth-box:in B0 00 00",
                                                   "port:synth-box:in C0 00 00", "port:synth-box:in B1 00 00",
                                                   "port:synth-box:in C1 0C 00"}));
  EXPECT_EQ(nowPlaying(), "MIDI port synth-box:in (JACK)");
  EXPECT_EQ(told.size(), 1u) << "a return to the chosen port is no surprise";
}

// A MIDI keyboard chosen as the input but plugged in after start-up, or
// unplugged and plugged in again, is connected by the first look that
// finds it, once; the first look that misses it lets go of what it held.
TEST_F(SupervisorTest, AChosenSourceIsConnectedWhenItIsPluggedInAndAgainAfterItWasUnplugged) {
  outputs.settings.setMidiInput("Keystation 49");
  supervisor->connectInput("Keystation 49");  // start-up, before the keyboard is there
  clock.advance(2000);
  EXPECT_EQ(connections, std::vector<std::string>{"Keystation 49"});

  outputs.sources = {"Keystation 49"};  // plugged in
  clock.advance(1000);
  EXPECT_EQ(connections, (std::vector<std::string>{"Keystation 49", "Keystation 49"}));
  clock.advance(3000);
  EXPECT_EQ(connections.size(), 2u) << "a connected source is left as it is";

  EXPECT_EQ(sourcesGone, 0);
  outputs.sources.clear();  // unplugged
  clock.advance(2000);
  EXPECT_EQ(sourcesGone, 1) << "what the source held is let go once, by the first look that misses it";
  outputs.sources = {"Other:out", "Keystation 49"};  // and in again
  clock.advance(1000);
  EXPECT_EQ(connections.size(), 3u);
  EXPECT_EQ(connections.back(), "Keystation 49");

  chooseSource("");  // None: nothing is connected again
  outputs.sources.clear();
  clock.advance(1000);
  outputs.sources = {"Keystation 49"};
  clock.advance(2000);
  EXPECT_EQ(connections, (std::vector<std::string>{"Keystation 49", "Keystation 49", "Keystation 49", ""}));
}

TEST_F(SupervisorTest, ASoundServerThatGoesAwayIsRetriedEveryTwoSecondsUntilItIsBack) {
  chooseOutput("");
  ASSERT_EQ(playing(), Kind::BuiltInSynth);
  const int before = reopenings;

  outputs.synthAnswering = false;  // the server was killed
  outputs.synthCanStart = false;
  clock.advance(1000);
  EXPECT_EQ(playing(), Kind::None);
  EXPECT_EQ(outputs.synthStops, 1);
  EXPECT_EQ(nowPlaying(), "Silent: no output answers (retrying)");
  takeSent();
  output.noteOn(0, 60, 127);  // the keyboards play on into silence
  EXPECT_TRUE(takeSent().empty());

  clock.advance(1000);
  EXPECT_EQ(outputs.synthStops, 1) << "not before 2 s";
  outputs.synthCanStart = true;  // the server is back
  clock.advance(1000);
  EXPECT_EQ(playing(), Kind::BuiltInSynth);
  EXPECT_EQ(reopenings, before + 1);
  EXPECT_EQ(takeSent().size(), 4u) << "both keyboards' program changes again";
  ASSERT_FALSE(told.empty());
}

// With nothing to sound, the tries thin out to one in 30 s, and a sound
// server's socket that comes (or comes anew) is tried on the next look.
TEST_F(SupervisorTest, SilenceIsTriedLessAndLessOftenButAtOnceWhenAServerSocketComes) {
  chooseOutput("");
  outputs.synthAnswering = false;
  outputs.synthCanStart = false;
  std::vector<int> triedAt;  // seconds
  for (int second = 1; second <= 95; ++second) {
    const int stops = outputs.synthStops;
    clock.advance(1000);
    if (outputs.synthStops != stops) triedAt.push_back(second);
  }
  EXPECT_EQ(triedAt, (std::vector<int>{1, 3, 7, 15, 31, 61, 91}));
  EXPECT_EQ(playing(), Kind::None);

  outputs.synthCanStart = true;
  clock.advance(1000);
  EXPECT_EQ(playing(), Kind::None) << "tried before its time with nothing changed";
  outputs.soundServerSockets = "pulse/native";  // a server started
  clock.advance(1000);
  EXPECT_EQ(playing(), Kind::BuiltInSynth);

  outputs.synthAnswering = false;  // gone again: the tries start again at 2 s
  outputs.synthCanStart = false;
  triedAt.clear();
  for (int second = 1; second <= 7; ++second) {
    const int stops = outputs.synthStops;
    clock.advance(1000);
    if (outputs.synthStops != stops) triedAt.push_back(second);
  }
  EXPECT_EQ(triedAt, (std::vector<int>{1, 3, 7}));
}

TEST_F(SupervisorTest, AChoiceSwitchesAtOnceAndEndsWhatSoundsOnTheOldOutput) {
  output.noteOn(0, 60, 127);
  takeSent();
  chooseOutput("");
  EXPECT_EQ(playing(), Kind::BuiltInSynth);
  const auto sent = takeSent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "port:synth-box:in 80 3C 00");
  EXPECT_TRUE(told.empty());
}

TEST_F(SupervisorTest, AWedgedServerKeepsTheWindowFreeAndTheLineSaysSo) {
  work.holding = true;
  outputs.ports.clear();
  clock.advance(1000);  // the look runs; its result waits
  EXPECT_TRUE(supervisor->busy());
  work.finishFirst();   // the look is back, the reopening waits
  EXPECT_TRUE(supervisor->busy());
  EXPECT_EQ(playing(), Kind::None);
  clock.advance(2000);
  EXPECT_EQ(nowPlaying(), "Silent: no output answers (retrying)");
  clock.advance(1500);
  EXPECT_EQ(nowPlaying(), "Silent: the sound server does not answer (waiting)");
  chooseOutput("");  // waits for the job, then the last choice wins
  work.finishAll();
  EXPECT_FALSE(supervisor->busy());
  EXPECT_EQ(playing(), Kind::BuiltInSynth);
}

// An opening that a busy sound server keeps past the second (a JACK server
// waiting out a client that has just quit): the look that second brought is
// made as soon as the opening ends, not a second later, so a port that went
// meanwhile still falls back within the second after it went. An opening
// that ends between two looks brings no look of its own.
TEST_F(SupervisorTest, ALookThatComesWhileAnOpeningRunsIsMadeWhenItEnds) {
  chooseOutput("");
  work.holding = true;
  chooseOutput("synth-box:in");
  const auto opened = work.runFirstJob();  // the opening finds the port
  clock.advance(1000);                     // a look comes before the opening has ended
  outputs.ports.clear();                   // and the port goes
  opened();
  const int looks = outputs.portLooks;
  work.finishAll();
  EXPECT_EQ(outputs.portLooks, looks + 1);
  EXPECT_EQ(playing(), Kind::BuiltInSynth);
  EXPECT_EQ(told.size(), 1u);

  outputs.ports = {"synth-box:in"};
  clock.advance(1000);
  work.finishAll();
  ASSERT_EQ(playing(), Kind::Port);
  chooseOutput("");
  clock.advance(500);
  work.finishAll();
  EXPECT_EQ(playing(), Kind::BuiltInSynth);
  EXPECT_EQ(outputs.portLooks, looks + 2) << "only the look of each second";
}

// A choice made while a look runs, which finds the chosen output there and
// switches to it: the output is opened once, and the keyboards send their
// programs to it once. A choice of what plays already opens nothing.
TEST_F(SupervisorTest, AChoiceThatALookUnderWayMadeAlreadyIsOpenedOnce) {
  const struct {
    const char* choice;
    std::string port;
    Kind playing;
    int reopenings;
  } cases[] = {
      {"the port", "synth-box:in", Kind::Port, 1},
      {"the own port", midi::kOwnPortChoice, Kind::OwnPort, 1},
      {"the synthesizer", "", Kind::BuiltInSynth, 0},
  };
  supervisor->setLookingClosely(true);  // the sound settings show: every look lists
  for (const auto& c : cases) {
    chooseOutput("");
    ASSERT_EQ(playing(), Kind::BuiltInSynth);
    const int before = reopenings;
    work.holding = true;
    clock.advance(1000);   // a look starts
    chooseOutput(c.port);  // the choice is in the settings before the look reads them
    work.finishAll();
    work.holding = false;
    EXPECT_EQ(playing(), c.playing) << c.choice;
    EXPECT_EQ(reopenings, before + c.reopenings) << c.choice;
  }
}

TEST_F(SupervisorTest, TheCaptureFileWinsOverEveryChoice) {
  outputs.capturePath = "/tmp/capture.txt";
  ASSERT_TRUE(output.open(midi::kDefaultOutput));
  clock.advance(1000);
  chooseOutput("synth-box:in");
  chooseOutput("");
  EXPECT_EQ(playing(), Kind::Capture);
  EXPECT_EQ(nowPlaying(), "Capture file: /tmp/capture.txt");
}

// The idle program looks only at what can change what it plays: with the
// synthesizer playing and no port chosen, no client of a MIDI system is made
// (no thread either) unless the sound settings show.
TEST_F(SupervisorTest, LooksAtThePortsOnlyWhenTheyMatter) {
  chooseOutput("");
  ASSERT_EQ(playing(), Kind::BuiltInSynth);
  const int before = outputs.portLooks;
  clock.advance(5000);
  EXPECT_EQ(outputs.portLooks, before) << "five looks, none at the ports";
  supervisor->setLookingClosely(true);
  clock.advance(2000);
  EXPECT_EQ(outputs.portLooks, before + 2);
  supervisor->setLookingClosely(false);
  chooseOutput("gone:in");  // chosen: looked for every second, missing or not
  const int chosen = outputs.portLooks;
  clock.advance(3000);
  EXPECT_EQ(outputs.portLooks, chosen + 3);
  // Playing the synthesizer in its place, with the chosen port's last listing
  // out of date: the port coming back is still found.
  outputs.ports.push_back("gone:in");
  clock.advance(1000);
  EXPECT_EQ(playing(), Kind::Port);
}

// A JACK server that starts is listed on the look that finds its socket,
// whatever plays: it takes the own ports then (the input's Tastiva:midi_in),
// not after the silence's next try or never, while the synthesizer or the
// capture plays elsewhere. Another server's socket lists nothing.
TEST_F(SupervisorTest, AJackServerThatStartsIsListedOnTheLookThatFindsItWhateverPlays) {
  chooseOutput("");
  const struct {
    const char* playing;
    Kind kind;
    std::function<void()> make;
  } cases[] = {
      {"the synthesizer", Kind::BuiltInSynth, [] {}},
      {"the capture", Kind::Capture,
       [this] {
         outputs.capturePath = "/tmp/capture.txt";
         ASSERT_TRUE(output.open(midi::kDefaultOutput));
       }},
      {"silence", Kind::None,
       [this] {
         outputs.capturePath.clear();
         ASSERT_TRUE(output.open(midi::kDefaultOutput));  // the synthesizer again
         outputs.synthAnswering = false;
         outputs.synthCanStart = false;
         clock.advance(1000);  // the synthesizer's server gone
         clock.advance(60000);  // the tries thinned out
       }},
  };
  int server = 0;
  for (const auto& c : cases) {
    c.make();
    ASSERT_EQ(playing(), c.kind) << c.playing;
    int before = outputs.portLooks;
    clock.advance(3000);
    EXPECT_EQ(outputs.portLooks, before) << c.playing << ": nothing changed, nothing listed";
    outputs.jackServerSocket = "jack_default_0_0 #" + std::to_string(++server);
    outputs.soundServerSockets = outputs.jackServerSocket;
    before = outputs.portLooks;
    clock.advance(1000);
    EXPECT_EQ(outputs.portLooks, before + 1) << c.playing << ": the new server is listed at once";
    clock.advance(3000);
    EXPECT_EQ(outputs.portLooks, before + 1) << c.playing << ": and once";
  }
  const int before = outputs.portLooks;
  outputs.soundServerSockets = "pulse/native";
  clock.advance(3000);
  EXPECT_EQ(outputs.portLooks, before) << "a PulseAudio server is no JACK server";
}

// Tastiva's own port: chosen, it plays at once; a program connecting to it
// hears the instruments; with no system to take it the sound falls back to
// the synthesizer, and returns once a system takes it again.
TEST_F(SupervisorTest, TheOwnPortIsAnOutputLikeAPortAndTellsNewListenersTheInstruments) {
  output.noteOn(0, 60, 127);
  takeSent();
  chooseOutput(midi::kOwnPortChoice);
  ASSERT_EQ(playing(), Kind::OwnPort);
  EXPECT_EQ(takeSent(), (std::vector<std::string>{"port:synth-box:in 80 3C 00", "own B0 00 00", "own C0 00 00",
                                                   "own B1 00 00", "own C1 0C 00"}));
  EXPECT_EQ(nowPlaying(), "Tastiva's own port (for other programs)");

  clock.advance(1000);
  EXPECT_TRUE(takeSent().empty()) << "nobody new listens";
  outputs.ownPortListeners = 1;  // a program connected to it
  clock.advance(1000);
  EXPECT_EQ(takeSent().size(), 4u) << "both keyboards' program changes again";
  EXPECT_EQ(playing(), Kind::OwnPort);

  outputs.ownPortThere = false;  // the JACK server went, and there is no ALSA sequencer
  clock.advance(1000);
  EXPECT_EQ(playing(), Kind::BuiltInSynth);
  ASSERT_EQ(told.size(), 1u);
  outputs.ownPortThere = true;
  clock.advance(1000);
  EXPECT_EQ(playing(), Kind::OwnPort);
  EXPECT_EQ(takeSent().back(), "own C1 0C 00");
}

TEST(SoundfontChoice, WhatIsNotASoundfontThatLoadsIsRefused) {
  QTemporaryDir folder;
  const QString fifo = folder.path() + "/fifo.sf2";
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  const QString text = folder.path() + "/notes.sf2";
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(100000, 'x'));
  file.close();
  const QString unreadable = folder.path() + "/secret.sf2";
  QFile::copy(text, unreadable);
  QFile::setPermissions(unreadable, QFileDevice::WriteOwner);
  for (const QString& path : {folder.path(), fifo, text, unreadable, folder.path() + "/missing.sf2"})
    EXPECT_FALSE(midi::soundfontLoads(path.toStdString())) << path.toStdString();
  for (const std::string& path : midi::systemSoundfonts()) {
    if (!QFile::exists(QString::fromStdString(path))) continue;
    EXPECT_TRUE(midi::soundfontLoads(path)) << path;
  }
}

}  // namespace
