// Key to message: how long a strike takes from its input to its note-on
// leaving through the output.
//  - computer keys and mouse presses sent through the X server (XTEST) to the
//    real program, up to the note-on in its capture file (the poll is 5 ms);
//  - the same, in this process, with the window composed as the program
//    composes it, timed from the moment the application takes the X event
//    (its native event filter) to the note-on in the capture file; and Play
//    on the window's keyboard, called from the event loop;
//  - how late the program's 5 ms timer ticks come after their deadlines;
//  - the buffer the built-in synthesizer asks of its audio output, started
//    on a private JACK server with the dummy driver.
#include <jack/jack.h>

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <thread>

#include "instrument/Instrument.h"
#include "keyboard/PianoKeyboard.h"
#include "platform/MonotonicClock.h"
#include "platform/QtTimerFactory.h"
#include "midi/BuiltInSynth.h"
#include "midi/FluidSynthGlue.h"
#include "support/CaptureFile.h"
#include "support/InProcessWindow.h"
#include "support/JackTestServer.h"
#include "support/Options.h"
#include "support/Statistics.h"
#include "support/TastivaRun.h"
#include "window/MainWindow.h"



namespace {

using namespace bench;

// The A row: X keycode, and the key index it plays on the lower keyboard.
constexpr struct {
  unsigned keycode;
  int key;
} kKeys[] = {{38, 24}, {39, 26}, {40, 28}, {41, 29}, {42, 31}, {43, 33}, {44, 35}, {45, 36}, {46, 38}};
constexpr int kLowerBaseNote = 36;

std::vector<double> latenciesMs(const std::vector<std::int64_t>& sentAt, const std::vector<CapturedMessage>& notes,
                                const std::vector<int>& expectedNotes) {
  if (notes.size() != sentAt.size())
    throw std::runtime_error(std::to_string(sentAt.size()) + " strikes gave " + std::to_string(notes.size()) +
                             " note-ons");
  std::vector<double> out;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (notes[i].data1 != expectedNotes[i]) throw std::runtime_error("note-on " + std::to_string(i) + " is not the key struck");
    out.push_back(double(notes[i].microseconds - sentAt[i]) / 1000.0);
  }
  return out;
}

void realProgram(const Options& options, int strikes) {
  XSession x;
  TastivaRun run(x, options.program, /*capture=*/true);
  run.start();
  std::mt19937 random(99);
  std::uniform_int_distribution<int> pause(30'000, 90'000);

  std::vector<std::int64_t> sent;
  std::vector<int> expected;
  std::size_t from = readCapture(run.capturePath()).size();
  for (int i = 0; i < strikes; ++i) {
    const auto& k = kKeys[std::size_t(i) % 9];
    sleepMicroseconds(pause(random));
    sent.push_back(x.keyDown(k.keycode));
    expected.push_back(kLowerBaseNote + k.key);
    sleepMicroseconds(25'000);
    x.keyUp(k.keycode);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Summary keys = summarize(latenciesMs(sent, noteOns(readCapture(run.capturePath()), from), expected));
  std::printf("the real program, from the XTEST request to the note-on in its capture (X server included):\n");
  std::printf("  computer key: %s\n", describe(keys, "ms").c_str());

  // Mouse presses on two white keys in turn, so that every press strikes.
  sent.clear();
  expected.clear();
  from = readCapture(run.capturePath()).size();
  for (int i = 0; i < strikes; ++i) {
    const int key = i % 2 ? 43 : 40;
    const WindowPoint p = keyPoint(/*lower=*/true, key);
    x.moveTo(run.screenX(p), run.screenY(p));
    sleepMicroseconds(pause(random));
    sent.push_back(x.buttonDown());
    expected.push_back(kLowerBaseNote + key);
    sleepMicroseconds(25'000);
    x.buttonUp();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Summary mouse = summarize(latenciesMs(sent, noteOns(readCapture(run.capturePath()), from), expected));
  std::printf("  mouse press:  %s\n", describe(mouse, "ms", 3).c_str());
  if (!run.process().running()) throw std::runtime_error("the program ended during the benchmark");
}

// Stamps every key and button press as the application takes it from the X server.
class PressStamps : public QAbstractNativeEventFilter {
 public:
  std::vector<std::int64_t> keys, buttons;
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto kind = static_cast<xcb_generic_event_t*>(message)->response_type & ~0x80;
    if (kind == XCB_KEY_PRESS) keys.push_back(platform::monotonicMicroseconds());
    // Qt takes the pointer through XInput 2: a generic event of type XI_ButtonPress.
    constexpr int kXiButtonPress = 4;
    // It comes once per device (the master pointer and the XTEST one): the first counts.
    if (kind == XCB_BUTTON_PRESS ||
        (kind == XCB_GE_GENERIC && static_cast<xcb_ge_generic_event_t*>(message)->event_type == kXiButtonPress)) {
      const std::int64_t now = platform::monotonicMicroseconds();
      if (buttons.empty() || now - buttons.back() > 5000) buttons.push_back(now);
    }
    return false;
  }
};

void inProcess(int argc, char** argv, int strikes) {
  // A real X window, whatever the environment says: the events come from the X server.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  InProcessWindow composed;
  MainWindow& window = composed.window();
  PressStamps stamps;
  app.installNativeEventFilter(&stamps);
  window.show();

  // Timer lateness: a 5 ms timer of the program's own kind, the poll's interval.
  std::vector<double> lateness;
  auto probe = platform::programTimers().createTimer(5);
  std::int64_t due = 0;
  probe->setTickHandler([&] {
    const std::int64_t now = platform::monotonicMicroseconds();
    lateness.push_back(double(now - due) / 1000.0);
    due += 5000;
  });

  std::vector<std::int64_t> played;
  std::vector<int> playedNotes, keyNotes, buttonNotes;
  std::size_t from = 0, fromKeys = 0, fromButtons = 0;
  std::mt19937 random(5);
  std::uniform_int_distribution<int> pause(5, 40);
  // Strikes from the event loop, as the player's and the random player's ticks make them.
  std::function<void()> nextPlay = [&] {
    if (int(played.size()) == strikes) return app.quit();
    const std::int16_t key = std::int16_t(kKeys[played.size() % 9].key);
    playedNotes.push_back(kLowerBaseNote + key);
    played.push_back(platform::monotonicMicroseconds());
    composed.instrument().lowerKeyboard().playKey(key, 5);
    QTimer::singleShot(pause(random), nextPlay);
  };
  std::atomic<bool> injected{false};
  std::thread injector;
  QTimer::singleShot(500, [&] {
    due = platform::monotonicMicroseconds() + 5000;
    probe->setEnabled(true);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const unsigned long id = window.winId();
    fromKeys = readCapture(composed.capturePath()).size();
    injector = std::thread([&, origin, id] {
      XSession x;
      x.focus({id, origin.x(), origin.y(), {}});
      std::mt19937 r(11);
      std::uniform_int_distribution<int> gap(30'000, 90'000);
      for (int i = 0; i < strikes; ++i) {
        const auto& k = kKeys[std::size_t(i) % 9];
        keyNotes.push_back(kLowerBaseNote + k.key);
        sleepMicroseconds(gap(r));
        x.keyDown(k.keycode);
        sleepMicroseconds(25'000);
        x.keyUp(k.keycode);
      }
      sleepMicroseconds(300'000);
      fromButtons = readCapture(composed.capturePath()).size();
      for (int i = 0; i < strikes; ++i) {
        const int key = i % 2 ? 43 : 40;
        const WindowPoint p = keyPoint(/*lower=*/true, key);
        buttonNotes.push_back(kLowerBaseNote + key);
        x.moveTo(origin.x() + p.x, origin.y() + p.y);
        sleepMicroseconds(gap(r));
        x.buttonDown();
        sleepMicroseconds(25'000);
        x.buttonUp();
      }
      x.sync();
      sleepMicroseconds(300'000);
      injected = true;
    });
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!injected) return;
    poll.stop();
    probe->setEnabled(false);
    from = readCapture(composed.capturePath()).size();
    nextPlay();
  });
  poll.start(50);
  app.exec();
  injector.join();

  const auto captured = readCapture(composed.capturePath());
  const std::vector<CapturedMessage> all(captured.begin(), captured.end());
  auto slice = [&](std::size_t a, std::size_t b) {
    return noteOns(std::vector<CapturedMessage>(all.begin() + long(a), all.begin() + long(b)));
  };
  const Summary keys = summarize(latenciesMs(stamps.keys, slice(fromKeys, fromButtons), keyNotes));
  const Summary buttons = summarize(latenciesMs(stamps.buttons, slice(fromButtons, from), buttonNotes));
  const Summary play = summarize(latenciesMs(played, slice(from, all.size()), playedNotes));
  const Summary late = summarize(lateness);
  std::printf("\nfrom the X event entering the application (native event filter) to the note-on:\n");
  std::printf("  computer key: %s  (targets p50 <= 3, p99 <= 6 ms): %s\n", describe(keys, "ms").c_str(),
              verdict(keys.p50 <= 3 && keys.p99 <= 6));
  std::printf("  mouse press:  %s  (target p99 <= 0.5 ms): %s\n", describe(buttons, "ms", 3).c_str(),
              verdict(buttons.p99 <= 0.5));
  std::printf("  playKey (key-struck handler, pressKey, capture): %s  (target p99 <= 0.5 ms): %s\n",
              describe(play, "ms", 3).c_str(), verdict(play.p99 <= 0.5));
  std::printf("the program's 5 ms timer, tick after its deadline: %s\n", describe(late, "ms", 3).c_str());
}

void synthBuffer() {
  if (!JackTestServer::jackdInstalled()) {
    std::printf("built-in synthesizer buffer: skipped (jackd is not installed)\n");
    return;
  }
  JackTestServer server;
  if (!server.running()) throw std::runtime_error("the JACK test server did not start: " + server.log().toStdString());
  midi::BuiltInSynth synth;
  if (!synth.start(midi::systemSoundfonts()))
    throw std::runtime_error("the built-in synthesizer did not start on the JACK server");
  std::printf("built-in synthesizer: driver %s, soundfont %s (loaded in %.0f ms), configured buffer %.2f ms "
              "(target <= 10 ms): %s\n",
              synth.audioDriver().c_str(), synth.soundfont().c_str(), synth.soundfontLoadMilliseconds(),
              synth.bufferMilliseconds(), verdict(synth.bufferMilliseconds() <= 10));
  if (jack_client_t* probe = jack_client_open("tastiva-bench-probe", JackNoStartServer, nullptr)) {
    const double periodMs = 1000.0 * jack_get_buffer_size(probe) / jack_get_sample_rate(probe);
    std::printf("  the JACK server's own period (it decides under JACK): %u frames at %u Hz = %.2f ms\n",
                jack_get_buffer_size(probe), jack_get_sample_rate(probe), periodMs);
    jack_client_close(probe);
  }
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const Options options = parseOptions(argc, argv, "Key-to-message latency.", TASTIVA_PROGRAM);
  const int strikes = options.quick ? 20 : 300;
  try {
    realProgram(options, strikes);
    inProcess(argc, argv, strikes);
    synthBuffer();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_key_latency: %s\n", e.what());
    return 1;
  }
}
