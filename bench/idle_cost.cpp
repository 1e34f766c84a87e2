// SPDX-License-Identifier: GPL-3.0-or-later
// Idle cost: the real program under the X server, started as a user starts
// it, left alone after start-up. Its processor time, wake-ups and resident
// memory over the idle period, with the built-in synthesizer open on a
// private JACK server (dummy driver) and the default soundfont; a second run
// with the capture output shows that no MIDI goes out meanwhile. The peer
// virtual keyboard of Debian (vmpk) is started the same way for comparison.
#include <jack/jack.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "support/CaptureFile.h"
#include "support/ChildProgram.h"
#include "support/JackTestServer.h"
#include "support/PrivateDevShm.h"
#include "support/MachineLoad.h"
#include "support/Options.h"
#include "support/Statistics.h"
#include "support/TastivaRun.h"
#include "support/VmpkPeer.h"

namespace {

using namespace bench;

struct IdleFigures {
  std::string name;
  double startupMs = 0;
  double firstNoteMs = 0;  // the synthesizer's soundfont loaded and its audio running
  double cpuPercent = 0;
  double wakeupsPerSecond = 0;
  double residentMiB = 0, peakMiB = 0;
  double jackSharedMiB = 0;  // the JACK server's segment, mapped and locked by libjack
  std::string busiestThreads;
  std::string note;
};

IdleFigures measureIdle(ChildProgram& p, double seconds) {
  IdleFigures f;
  // Start-up's last work settles: for a second, or half a quick run's short window.
  std::this_thread::sleep_for(std::chrono::milliseconds(std::int64_t(std::min(1.0, seconds / 2) * 1000)));
  const ProcessTimes t0 = p.times();
  const auto threads0 = p.threadTimes();
  const std::int64_t w0 = nowMicroseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(std::int64_t(seconds * 1000)));
  const ProcessTimes t1 = p.times();
  const auto threads1 = p.threadTimes();
  const double wall = double(nowMicroseconds() - w0) / 1e6;
  f.cpuPercent = 100.0 * (t1.cpuSeconds - t0.cpuSeconds) / wall;
  // Over the threads there at both ends: a thread that ended meanwhile (Qt's
  // pooled threads expire after 30 s) takes its count with it.
  std::int64_t switches = 0;
  for (const ThreadTimes& after : threads1)
    for (const ThreadTimes& before : threads0)
      if (before.tid == after.tid) switches += after.contextSwitches - before.contextSwitches;
  f.wakeupsPerSecond = double(switches) / wall;
  f.residentMiB = p.residentMiB();
  f.peakMiB = p.peakResidentMiB();
  f.jackSharedMiB = p.residentMiBIn("/dev/shm/jack");
  // Which threads spent the time: the main (event loop) thread, the others by name.
  auto label = [&](const ThreadTimes& t) { return t.tid == p.pid() ? std::string("main thread") : t.name; };
  std::vector<std::pair<double, std::string>> spent;
  for (const ThreadTimes& after : threads1) {
    const std::string name = label(after);
    if (std::any_of(spent.begin(), spent.end(), [&](auto& s) { return s.second == name; })) continue;
    double before = 0, now = 0;
    for (const ThreadTimes& b : threads0)
      if (label(b) == name) before += b.cpuSeconds;
    for (const ThreadTimes& a : threads1)
      if (label(a) == name) now += a.cpuSeconds;
    spent.push_back({100.0 * (now - before) / wall, name});
  }
  std::sort(spent.rbegin(), spent.rend());
  for (std::size_t i = 0; i < spent.size() && i < 3; ++i) {
    char part[80];
    std::snprintf(part, sizeof part, "%s%s %.2f%%", i ? ", " : "", spent[i].second.c_str(), spent[i].first);
    f.busiestThreads += part;
  }
  return f;
}

bool hasJackPort(JackTestServer& server, const char* client) {
  for (const QString& port : server.ports())
    if (port.startsWith(QString(client) + ":")) return true;
  return false;
}

// When the built-in synthesizer can first sound: its JACK outputs are
// connected to the system's playback, which FluidSynth's driver does once it
// is active, and the program starts the driver only after the soundfont has
// loaded. Watched by a JACK client of the benchmark's own.
class SynthReadyWatch {
 public:
  SynthReadyWatch() {
    client_ = jack_client_open("tastiva-bench-watch", JackNoStartServer, nullptr);
    if (!client_) return;
    jack_set_port_connect_callback(
        client_,
        [](jack_port_id_t a, jack_port_id_t b, int connect, void* data) {
          auto* self = static_cast<SynthReadyWatch*>(data);
          if (!connect) return;
          for (jack_port_id_t id : {a, b}) {
            const char* name = jack_port_name(jack_port_by_id(self->client_, id));
            std::int64_t none = 0;
            if (name && std::string(name).rfind("Tastiva:out_", 0) == 0)
              self->connectedAt_.compare_exchange_strong(none, nowMicroseconds());
          }
        },
        this);
    if (jack_activate(client_) != 0) {
      jack_client_close(client_);
      client_ = nullptr;
    }
  }
  ~SynthReadyWatch() {
    if (client_) jack_client_close(client_);
  }
  // Microseconds on the benchmark's clock, 0 when not seen within `timeout`.
  std::int64_t waitForConnection(std::chrono::milliseconds timeout) {
    const std::int64_t end = nowMicroseconds() + std::int64_t(timeout.count()) * 1000;
    while (client_ && connectedAt_ == 0 && nowMicroseconds() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return connectedAt_;
  }

 private:
  jack_client_t* client_ = nullptr;
  std::atomic<std::int64_t> connectedAt_{0};
};

IdleFigures tastiva(XSession& x, const Options& o, bool capture, double seconds, JackTestServer* server) {
  TastivaRun run(x, o.program, capture);
  std::unique_ptr<SynthReadyWatch> watch;
  if (!capture && server) watch = std::make_unique<SynthReadyWatch>();
  run.start();
  const std::int64_t readyAt = watch ? watch->waitForConnection(std::chrono::seconds(10)) : 0;
  IdleFigures f = measureIdle(run.process(), seconds);
  f.name = capture ? "Tastiva, capture" : "Tastiva, synth";
  f.startupMs = run.startupMilliseconds();
  if (readyAt > 0) f.firstNoteMs = double(readyAt - run.process().startedAt()) / 1000.0;
  if (capture) {
    const std::size_t after = readCapture(run.capturePath()).size() - run.startupMessages();
    f.note = "MIDI messages while idle: " + std::to_string(after) + " (start-up sent " +
             std::to_string(run.startupMessages()) + ")";
  } else if (server) {
    f.note = hasJackPort(*server, "Tastiva") ? "built-in synthesizer on JACK: yes"
                                                          : "built-in synthesizer on JACK: NO";
  }
  if (!run.process().running()) throw std::runtime_error(f.name + " ended during the benchmark");
  return f;
}

// No sound server at all (none for PulseAudio, JACK or ALSA): the program
// stays silent, watches the servers' sockets and tries them seldom.
IdleFigures tastivaWithoutServer(XSession& x, const Options& o, double seconds) {
  TastivaRun run(x, o.program, false);
  run.setVariable("PULSE_SERVER", "unix:" + run.configFolder() + "/no-pulse-server");
  run.setVariable("JACK_DEFAULT_SERVER", std::string("tastiva-bench-absent"));
  run.start();
  IdleFigures f = measureIdle(run.process(), seconds);
  f.name = "Tastiva, no server";
  f.startupMs = run.startupMilliseconds();
  f.note = "silent: no sound server";
  if (!run.process().running()) throw std::runtime_error(f.name + " ended during the benchmark");
  return f;
}

IdleFigures vmpk(XSession& x, const Options& o, double seconds, JackTestServer* server) {
  IdleFigures f;
  f.name = "vmpk";
  const std::string found = VmpkPeer::find(o.vmpk);
  if (found.empty()) {
    f.note = "skipped: vmpk is not installed (apt-get install vmpk)";
    return f;
  }
  // Its own FluidSynth output on the same JACK server and soundfont, its
  // outputs connected to the playback as Tastiva's synthesizer connects its own
  // (drumstick leaves them unconnected).
  VmpkPeer peer(x, found, VmpkPeer::Output::FluidSynthOnJack);
  bool connected = false;
  if (server) {
    const std::string client = VmpkPeer::kJackClient;
    waitFor([&] { return hasJackPort(*server, client.c_str()); }, std::chrono::seconds(10));
    for (const char* side : {"left", "right"})
      runToEnd("jack_connect", {QString::fromStdString(client + ":" + side),
                                std::string(side) == "left" ? "system:playback_1" : "system:playback_2"});
    auto links = server->connections();
    connected = !links[QString::fromStdString(client + ":left")].empty() &&
                !links[QString::fromStdString(client + ":right")].empty();
  }
  IdleFigures measured = measureIdle(peer.process(), seconds);
  measured.name = f.name;
  measured.startupMs = peer.startupMilliseconds();
  if (server)
    measured.note = std::string("its FluidSynth on JACK: ") + (hasJackPort(*server, VmpkPeer::kJackClient) ? "yes" : "NO") +
                    (connected ? ", connected to the playback" : ", NOT connected to the playback");
  return measured;
}

// The floor any JACK client pays on this server, in a process of its own
// measured like the others: two output ports connected to the system's
// playback, as the built-in synthesizer has, and a process callback that
// gives silence. This program runs itself with --empty-jack-client for it.
constexpr const char* kEmptyJackClientMode = "--empty-jack-client";

// The synthesizer's outputs: two audio ports, registered once...
std::array<jack_port_t*, 2> registerStereoOutputs(jack_client_t* client) {
  return {jack_port_register(client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0),
          jack_port_register(client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0)};
}

// ...connected to the system's playback once the client is active.
void connectToPlayback(jack_client_t* client, const std::array<jack_port_t*, 2>& outputs) {
  jack_connect(client, jack_port_name(outputs[0]), "system:playback_1");
  jack_connect(client, jack_port_name(outputs[1]), "system:playback_2");
}

int runEmptyJackClient() {
  jack_client_t* client = jack_client_open("tastiva-bench-empty", JackNoStartServer, nullptr);
  if (!client) return 1;
  static std::array<jack_port_t*, 2> ports;
  ports = registerStereoOutputs(client);
  jack_set_process_callback(
      client,
      [](jack_nframes_t frames, void*) {
        for (jack_port_t* port : ports) {
          auto* buffer = static_cast<jack_default_audio_sample_t*>(jack_port_get_buffer(port, frames));
          std::fill(buffer, buffer + frames, 0.0f);
        }
        return 0;
      },
      nullptr);
  if (jack_activate(client) != 0) return 1;
  connectToPlayback(client, ports);
  std::printf("ready\n");
  for (;;) pause();  // until the benchmark stops it
}

IdleFigures emptyJackClient(double seconds, JackTestServer* server) {
  IdleFigures f;
  f.name = "empty JACK client";
  if (!server) {
    f.note = "skipped: no JACK server";
    return f;
  }
  TemporaryFolder folder("tastiva-bench-jack-client");
  ChildProgram p("/proc/self/exe", {kEmptyJackClientMode}, {}, folder.path() + "/output.txt");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!hasJackPort(*server, "tastiva-bench-empty") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!p.running() || !hasJackPort(*server, "tastiva-bench-empty")) {
    f.note = "skipped: the empty client did not come up: " + readWholeFile(folder.path() + "/output.txt");
    return f;
  }
  f = measureIdle(p, seconds);
  f.name = "empty JACK client";
  f.note = "the floor of any JACK client (for reference)";
  return f;
}

// What leaving the JACK graph while silent would cost the next note: a client
// that has left (jack_deactivate) must activate again and connect its ports
// before the server calls it; the note could sound no sooner than that
// first call. Measured on a client shaped like the synthesizer's.
std::string rejoinCost(int times) {
  jack_client_t* client = jack_client_open("tastiva-bench-rejoin", JackNoStartServer, nullptr);
  if (!client) return "skipped: no JACK server";
  static std::atomic<std::int64_t> firstCall{0};
  const std::array<jack_port_t*, 2> outputs = registerStereoOutputs(client);
  jack_set_process_callback(
      client,
      [](jack_nframes_t, void*) {
        std::int64_t none = 0;
        firstCall.compare_exchange_strong(none, nowMicroseconds());
        return 0;
      },
      nullptr);
  std::vector<double> rejoinMs, firstCallMs;
  for (int i = 0; i < times; ++i) {
    firstCall = 0;
    const std::int64_t begin = nowMicroseconds();
    if (jack_activate(client) != 0) break;
    connectToPlayback(client, outputs);
    rejoinMs.push_back(double(nowMicroseconds() - begin) / 1000.0);
    while (firstCall == 0 && nowMicroseconds() - begin < 2'000'000)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    if (firstCall != 0) firstCallMs.push_back(double(firstCall - begin) / 1000.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    jack_deactivate(client);  // leaves the graph, and its connections with it
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  jack_client_close(client);
  return "activate + connect " + describe(summarize(rejoinMs), "ms") + "; first call after " +
         describe(summarize(firstCallMs), "ms");
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // The empty client is this program again, started inside its /dev/shm.
  if (argc == 2 && std::string(argv[1]) == kEmptyJackClientMode) return runEmptyJackClient();
  // Before any thread: JACK's servers and clients in a /dev/shm of this program's own.
  testsupport::enterPrivateDevShm();
  QCoreApplication app(argc, argv);  // the JACK server's helpers are Qt processes
  const Options options = parseOptions(argc, argv, "Idle cost of the real program.", TASTIVA_PROGRAM);
  const double seconds = options.quick ? 0.5 : 30;
  try {
    XSession x;
    std::unique_ptr<JackTestServer> server;
    if (const QString why = JackTestServer::whyUnavailable(); why.isEmpty()) {
      server = std::make_unique<JackTestServer>();
      if (!server->running()) throw std::runtime_error("the JACK test server did not start: " + server->log().toStdString());
    }
    std::printf("idle %g s after start-up (%s)\n", seconds, machineLoad().c_str());
    // The empty client right after the synthesizer's run, so that both meet
    // the machine in much the same state.
    std::vector<IdleFigures> runs{tastiva(x, options, false, seconds, server.get()),
                                  emptyJackClient(seconds, server.get()),
                                  tastiva(x, options, true, seconds, server.get()),
                                  vmpk(x, options, seconds, server.get()),
                                  tastivaWithoutServer(x, options, options.quick ? seconds : 60)};
    std::printf("%-18s %12s %12s %10s %12s %10s %10s %14s\n", "", "window ms", "1st note ms", "CPU %",
                "wake-ups/s", "RSS MiB", "peak MiB", "RSS w/o JACK");
    for (const IdleFigures& f : runs) {
      if (f.residentMiB == 0 && f.cpuPercent == 0) {
        std::printf("%-18s %s\n", f.name.c_str(), f.note.c_str());
        continue;
      }
      char startup[16] = "", firstNote[16] = "";
      if (f.startupMs > 0) std::snprintf(startup, sizeof startup, "%.0f", f.startupMs);
      if (f.firstNoteMs > 0) std::snprintf(firstNote, sizeof firstNote, "%.0f", f.firstNoteMs);
      std::printf("%-18s %12s %12s %10.3f %12.0f %10.1f %10.1f %14.1f\n", f.name.c_str(), startup, firstNote,
                  f.cpuPercent,
                  f.wakeupsPerSecond, f.residentMiB, f.peakMiB, f.residentMiB - f.jackSharedMiB);
      std::printf("%-18s   busiest threads: %s; %s\n", "", f.busiestThreads.c_str(), f.note.c_str());
    }
    if (server)
      std::printf("leaving the JACK graph while silent, and coming back for a note: %s\n",
                  rejoinCost(options.quick ? 3 : 20).c_str());
    const IdleFigures& synth = runs[0];
    const IdleFigures& floor = runs[1];
    const double ownMiB = synth.residentMiB - synth.jackSharedMiB;
    constexpr double kEightyMegabytesInMiB = 80e6 / (1024.0 * 1024.0);
    std::printf("RSS w/o JACK: less the JACK server's shared segment (%.1f MiB), which libjack maps (and locks, "
                "where it may) into every client\n",
                synth.jackSharedMiB);
    if (floor.cpuPercent > 0)
      std::printf("Tastiva with the synthesizer over the empty JACK client: CPU %+.3f %%, RSS %+.1f MiB\n",
                  synth.cpuPercent - floor.cpuPercent, synth.residentMiB - floor.residentMiB);
    std::printf("targets for Tastiva with the synthesizer: CPU <= 0.5 %% (%s; over the empty JACK client %s), "
                "RSS <= 80 MB = 76.3 MiB (%s; without the JACK server's segment %s), start-up <= 300 ms (%s)\n",
                verdict(synth.cpuPercent <= 0.5),
                floor.cpuPercent > 0 ? verdict(synth.cpuPercent - floor.cpuPercent <= 0.5) : "not measured",
                verdict(synth.residentMiB <= kEightyMegabytesInMiB), verdict(ownMiB <= kEightyMegabytesInMiB),
                verdict(synth.startupMs <= 300));
    const IdleFigures& capture = runs[2];
    const IdleFigures& peer = runs[3];
    if (peer.cpuPercent > 0 || peer.residentMiB > 0)
      std::printf("target Tastiva's CPU with a JACK server at or below vmpk's with its FluidSynth on the same server "
                  "(%.3f %%): built-in synthesizer %.3f %% (%s), capture output %.3f %% (%s)\n",
                  peer.cpuPercent, synth.cpuPercent, verdict(synth.cpuPercent <= peer.cpuPercent),
                  capture.cpuPercent, verdict(capture.cpuPercent <= peer.cpuPercent));
    const IdleFigures& silent = runs.back();
    std::printf("target for Tastiva with no sound server: CPU <= 0.1 %% over 60 s (%s)\n",
                verdict(silent.cpuPercent <= 0.1));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_idle_cost: %s\n", e.what());
    return 1;
  }
}
