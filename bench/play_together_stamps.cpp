// SPDX-License-Identifier: GPL-3.0-or-later
// The stamps of bench/play-together-latency's account, all on CLOCK_MONOTONIC
// (the capture file's clock; both network namespaces share it):
//
//   bench_play_together_stamps listen LABEL=PORT... [--ahead-of=PORT]
//     A JACK client on $JACK_DEFAULT_SERVER with an input port connected from
//     each PORT: for each note-on, "LABEL RAN_US SCHEDULED_US STATUS NOTE
//     VELOCITY". RAN_US is the clock read as the process callback that saw it
//     began, which is when a client of that cycle could first see it (without
//     real-time scheduling the server's own schedule runs behind on a loaded
//     machine); SCHEDULED_US is the server's time of the event
//     (jack_frames_to_time of the cycle's first frame and the event's offset).
//     With --ahead-of, an output port of the listener's, silent, is connected
//     to that port: JACK then runs the listener before its client in each
//     cycle (two clients fed by one port may run in either order).
//     Its first line, "clock OFFSET_US", is jack_get_time() minus the clock:
//     0 when JACK's times are on the same clock. Runs until SIGTERM or SIGINT.
//
//   bench_play_together_stamps strike WINDOW KEYCODE COUNT
//     Strikes the key COUNT times through XTEST with a player's pauses; for
//     each, "key SENT_US ENTERED_US": just before the request, and when the X
//     server handed the press to a client watching WINDOW's key presses, as
//     it hands it to the program that owns the window.
#include <X11/Xlib.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <poll.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/XSession.h"

namespace {

using bench::nowMicroseconds;

struct Stamp {
  std::uint32_t port;
  std::int64_t ranUs;
  std::int64_t scheduledUs;
  unsigned char bytes[3];
};

struct Listener {
  jack_client_t* client = nullptr;
  std::vector<jack_port_t*> ports;
  jack_port_t* ahead = nullptr;
  jack_ringbuffer_t* stamps = nullptr;
};

int process(jack_nframes_t frames, void* arg) {
  auto& listener = *static_cast<Listener*>(arg);
  const std::int64_t ran = nowMicroseconds();
  const jack_nframes_t first = jack_last_frame_time(listener.client);
  if (listener.ahead) jack_midi_clear_buffer(jack_port_get_buffer(listener.ahead, frames));
  for (std::uint32_t p = 0; p < listener.ports.size(); ++p) {
    void* buffer = jack_port_get_buffer(listener.ports[p], frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) != 0 || event.size != 3) continue;
      if ((event.buffer[0] & 0xF0) != 0x90 || event.buffer[2] == 0) continue;
      Stamp stamp{p, ran, std::int64_t(jack_frames_to_time(listener.client, first + event.time)),
                  {event.buffer[0], event.buffer[1], event.buffer[2]}};
      if (jack_ringbuffer_write_space(listener.stamps) >= sizeof stamp)
        jack_ringbuffer_write(listener.stamps, reinterpret_cast<const char*>(&stamp), sizeof stamp);
    }
  }
  return 0;
}

volatile std::sig_atomic_t stopping = 0;
void stop(int) { stopping = 1; }

int listen(int argc, char** argv) {
  std::vector<std::string> labels, sources;
  std::string aheadOf;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--ahead-of=", 0) == 0) {
      aheadOf = arg.substr(11);
      continue;
    }
    const std::size_t equals = arg.find('=');
    if (equals == std::string::npos) return std::fprintf(stderr, "not LABEL=PORT: %s\n", argv[i]), 2;
    labels.push_back(arg.substr(0, equals));
    sources.push_back(arg.substr(equals + 1));
  }
  Listener listener;
  listener.client = jack_client_open("stamps", JackNoStartServer, nullptr);
  if (!listener.client) return std::fprintf(stderr, "no JACK server\n"), 1;
  listener.stamps = jack_ringbuffer_create(1 << 16);
  for (std::size_t i = 0; i < labels.size(); ++i)
    listener.ports.push_back(jack_port_register(listener.client, ("in_" + std::to_string(i)).c_str(),
                                                JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0));
  if (!aheadOf.empty())
    listener.ahead = jack_port_register(listener.client, "ahead", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(listener.client, process, &listener);
  if (jack_activate(listener.client) != 0) return std::fprintf(stderr, "not activated\n"), 1;
  for (std::size_t i = 0; i < sources.size(); ++i)
    if (jack_connect(listener.client, sources[i].c_str(), jack_port_name(listener.ports[i])) != 0)
      return std::fprintf(stderr, "cannot listen to %s\n", sources[i].c_str()), 1;
  if (listener.ahead && jack_connect(listener.client, jack_port_name(listener.ahead), aheadOf.c_str()) != 0)
    return std::fprintf(stderr, "cannot go ahead of %s\n", aheadOf.c_str()), 1;
  std::signal(SIGTERM, stop);
  std::signal(SIGINT, stop);
  const std::int64_t before = nowMicroseconds();
  const std::int64_t jackTime = std::int64_t(jack_get_time());
  std::printf("clock %lld\n", static_cast<long long>(jackTime - (before + nowMicroseconds()) / 2));
  std::fflush(stdout);
  for (;;) {
    Stamp stamp;
    while (jack_ringbuffer_read(listener.stamps, reinterpret_cast<char*>(&stamp), sizeof stamp) == sizeof stamp)
      std::printf("%s %lld %lld %02X %02X %02X\n", labels[stamp.port].c_str(), static_cast<long long>(stamp.ranUs),
                  static_cast<long long>(stamp.scheduledUs), stamp.bytes[0], stamp.bytes[1], stamp.bytes[2]);
    std::fflush(stdout);
    if (stopping) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  jack_client_close(listener.client);
  return 0;
}

int strike(unsigned long window, unsigned keycode, int count) {
  Display* watcher = XOpenDisplay(nullptr);
  if (!watcher) return std::fprintf(stderr, "no X display\n"), 1;
  XSelectInput(watcher, window, KeyPressMask);
  XSync(watcher, False);
  std::vector<std::int64_t> entered;
  std::atomic<std::int64_t> giveUpAt{INT64_MAX};  // a press that never came (the focus taken) ends no run
  std::thread watching([&] {
    pollfd connection{ConnectionNumber(watcher), POLLIN, 0};
    while (int(entered.size()) < count && nowMicroseconds() < giveUpAt.load()) {
      if (!XPending(watcher)) {
        poll(&connection, 1, 100);
        continue;
      }
      XEvent event;
      XNextEvent(watcher, &event);
      if (event.type == KeyPress && event.xkey.keycode == keycode) entered.push_back(nowMicroseconds());
    }
  });
  std::vector<std::int64_t> sent;
  {
    bench::XSession x;
    x.focus({window, 0, 0, {}});
    // A player's pace: the next strike after the last one has crossed, held
    // as briefly as a quick finger.
    std::mt19937 random(27);
    std::uniform_int_distribution<int> gap(120'000, 200'000);
    for (int i = 0; i < count; ++i) {
      bench::sleepMicroseconds(gap(random));
      sent.push_back(x.keyDown(keycode));
      bench::sleepMicroseconds(30'000);
      x.keyUp(keycode);
    }
    x.sync();
  }
  giveUpAt = nowMicroseconds() + 2'000'000;
  watching.join();
  XCloseDisplay(watcher);
  if (entered.size() != sent.size())
    return std::fprintf(stderr, "%zu of %zu presses reached the window\n", entered.size(), sent.size()), 1;
  for (std::size_t i = 0; i < sent.size(); ++i)
    std::printf("key %lld %lld\n", static_cast<long long>(sent[i]), static_cast<long long>(entered[i]));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "listen" && argc > 2) return listen(argc - 2, argv + 2);
  if (command == "strike" && argc == 5)
    return strike(std::strtoul(argv[2], nullptr, 0), unsigned(std::atoi(argv[3])), std::atoi(argv[4]));
  std::fprintf(stderr, "usage: %s listen LABEL=PORT... | strike WINDOW KEYCODE COUNT\n", argv[0]);
  return 2;
}
