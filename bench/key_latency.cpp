// SPDX-License-Identifier: GPL-3.0-or-later
// Key to message: how long a strike takes from its input to its note-on
// leaving through the output.
//  - computer keys and mouse presses sent through the X server (XTEST) to the
//    real program, up to the note-on in its capture file, and re-strikes with
//    auto-mute to the note-off they send; beside them the peer vmpk's key
//    presses and releases to the bytes its OSS output writes to a FIFO;
//  - the same, in this process, with the window composed as the program
//    composes it, timed from the moment the application takes the X event
//    (its native event filter) to the note-on in the capture file, and a key's
//    release to the key drawn up; and playKey on the window's keyboard,
//    called from the event loop;
//  - how late the program's 5 ms timer ticks come after their deadlines;
//  - the buffer the built-in synthesizer asks of its audio output, started
//    on a private JACK server with the dummy driver.
#include <jack/jack.h>

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <thread>

#include "instrument/Instrument.h"
#include "keyboard/PianoKeyboard.h"
#include "platform/MonotonicClock.h"
#include "platform/QtTimerFactory.h"
#include "midi/BuiltInSynth.h"
#include "midi/FluidSynthGlue.h"
#include "support/BareXClient.h"
#include "support/CaptureFile.h"
#include "support/InProcessWindow.h"
#include "support/JackTestServer.h"
#include "support/PrivateDevShm.h"
#include "support/Options.h"
#include "support/Statistics.h"
#include "support/MachineLoad.h"
#include "support/TastivaRun.h"
#include "support/VmpkPeer.h"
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

bool isNoteOff(const CapturedMessage& m) {
  return (m.status & 0xF0) == 0x80 || ((m.status & 0xF0) == 0x90 && m.data2 == 0);
}

// For each moment of `sentAt`, the first message at or after it that `wanted`
// picks, in order: the time from the one to the other.
std::vector<double> firstAfter(const std::vector<std::int64_t>& sentAt, const std::vector<CapturedMessage>& messages,
                               const std::function<bool(std::size_t, const CapturedMessage&)>& wanted) {
  std::vector<double> out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < sentAt.size(); ++i) {
    while (next < messages.size() && (messages[next].microseconds < sentAt[i] || !wanted(i, messages[next]))) ++next;
    if (next == messages.size())
      throw std::runtime_error("no message for input " + std::to_string(i) + " of " + std::to_string(sentAt.size()));
    out.push_back(double(messages[next].microseconds - sentAt[i]) / 1000.0);
    ++next;
  }
  return out;
}

struct KeyFigures {
  Summary press, release;
};

// The targets of a computer key, presses and releases alike, against the peer's
// figure of the same run when there is one.
std::string keyVerdict(const Summary& s, const Summary* peer) {
  const bool met = s.p50 <= 0.3 && s.p99 <= 1.0 && (!peer || !peer->count || s.p99 <= peer->p99);
  return std::string("(targets p50 <= 0.3, p99 <= 1.0 ms") + (peer && peer->count ? ", p99 no later than vmpk's" : "") +
         "): " + verdict(met);
}

// Tastiva's computer keys: presses, and re-strikes with auto-mute
// `releaseGapUs` after the key's release (the note-off the re-strike sends
// for the key's own note). The benchmark's 1.5 ms shows the release seen, not
// waited for. A busy X server may stamp a release and a press 1.5 ms apart
// with one millisecond, the mark of an auto-repeat pair, and the re-strike is
// then rightly no strike (1 in 8 quick runs of 20 strikes beside the suite): the quick run,
// which only shows the way works, leaves 20 ms.
KeyFigures tastivaKeys(XSession& x, TastivaRun& run, int strikes, std::int64_t releaseGapUs, std::mt19937& random) {
  std::uniform_int_distribution<int> pause(30'000, 90'000);
  KeyFigures f;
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
  f.press = summarize(latenciesMs(sent, noteOns(readCapture(run.capturePath()), from), expected));

  run.clickButton(instrument::Button::AutoMute);  // on the lower keyboard, the one played last
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  sent.clear();
  expected.clear();
  from = readCapture(run.capturePath()).size();
  for (int i = 0; i < strikes; ++i) {
    const auto& k = kKeys[std::size_t(i) % 9];
    sleepMicroseconds(pause(random));
    x.keyDown(k.keycode);
    sleepMicroseconds(25'000);
    x.keyUp(k.keycode);
    sleepMicroseconds(releaseGapUs);  // a new X timestamp: a real release, not an auto-repeat pair
    sent.push_back(x.keyDown(k.keycode));
    expected.push_back(kLowerBaseNote + k.key);
    sleepMicroseconds(25'000);
    x.keyUp(k.keycode);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  run.clickButton(instrument::Button::AutoMute);
  const auto captured = readCapture(run.capturePath());
  const std::vector<CapturedMessage> after(captured.begin() + long(from), captured.end());
  f.release = summarize(firstAfter(sent, after, [&](std::size_t i, const CapturedMessage& m) {
    return isNoteOff(m) && m.channel() == 0 && m.data1 == expected[i];
  }));
  return f;
}

// vmpk's computer keys, the same way: presses and releases to the bytes its
// OSS output writes. Its default map plays the Z row from C.
KeyFigures vmpkKeys(XSession& x, VmpkPeer& vmpk, int strikes, std::mt19937& random) {
  static constexpr unsigned kZRow[] = {52, 53, 54, 55, 56, 57, 58};
  std::uniform_int_distribution<int> pause(30'000, 90'000);
  x.focus(vmpk.window());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::vector<std::int64_t> down, up;
  for (int i = 0; i < strikes; ++i) {
    const unsigned keycode = kZRow[std::size_t(i) % 7];
    sleepMicroseconds(pause(random));
    down.push_back(x.keyDown(keycode));
    sleepMicroseconds(25'000);
    up.push_back(x.keyUp(keycode));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<CapturedMessage> all = vmpk.messages();
  KeyFigures f;
  f.press = summarize(firstAfter(down, all, [](std::size_t, const CapturedMessage& m) { return m.isNoteOn() && m.data2 > 0; }));
  f.release = summarize(firstAfter(up, all, [](std::size_t, const CapturedMessage& m) { return isNoteOff(m); }));
  return f;
}

void realProgram(const Options& options, int strikes) {
  XSession x;
  std::mt19937 random(99);
  KeyFigures peer;
  const std::string vmpkPath = VmpkPeer::find(options.vmpk);
  if (!vmpkPath.empty()) {
    VmpkPeer vmpk(x, vmpkPath, VmpkPeer::Output::Fifo);
    peer = vmpkKeys(x, vmpk, strikes, random);
  }

  TastivaRun run(x, options.program, /*capture=*/true);
  run.start();
  const KeyFigures keys = tastivaKeys(x, run, strikes, options.quick ? 20'000 : 1'500, random);

  // Mouse presses on two white keys in turn, so that every press strikes.
  std::uniform_int_distribution<int> pause(30'000, 90'000);
  std::vector<std::int64_t> sent;
  std::vector<int> expected;
  const std::size_t from = readCapture(run.capturePath()).size();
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
  if (!run.process().running()) throw std::runtime_error("the program ended during the benchmark");

  std::printf("the real program, from the XTEST request to the message in its capture (X server included; %s):\n",
              machineLoad().c_str());
  std::printf("  computer key, press to note-on:               %s  %s\n", describe(keys.press, "ms", 3).c_str(),
              keyVerdict(keys.press, &peer.press).c_str());
  std::printf("  computer key, re-strike to its note-off:      %s  %s\n", describe(keys.release, "ms", 3).c_str(),
              keyVerdict(keys.release, &peer.release).c_str());
  std::printf("  mouse press to note-on:                       %s\n", describe(mouse, "ms", 3).c_str());
  if (peer.press.count) {
    std::printf("vmpk in the same run, from the XTEST request to its bytes in the FIFO of its OSS output:\n");
    std::printf("  computer key, press to note-on:               %s\n", describe(peer.press, "ms", 3).c_str());
    std::printf("  computer key, release to note-off:            %s\n", describe(peer.release, "ms", 3).c_str());
  } else {
    std::printf("vmpk: skipped (not installed: apt-get install vmpk)\n");
  }
  std::vector<unsigned> keycodes;
  for (const auto& k : kKeys) keycodes.push_back(k.keycode);
  const Summary floor = summarize(bareClientKeyLatenciesMs(strikes, keycodes));
  std::printf("a bare X client in the same run (one thread blocked on its X connection), press to the event:\n");
  std::printf("  computer key, press to the event:             %s\n", describe(floor, "ms", 3).c_str());
  std::printf("the previous round (docs/PERFORMANCE.md, the 5 ms poll): computer key p50 3.03, p99 5.50 ms; "
              "mouse press p50 0.568, p99 0.781 ms\n");
}

// Stamps every key and button press as the application takes it from the X
// server. A key held past the server's auto-repeat delay (a 25 ms press whose
// release comes late on a busy machine) repeats: a release and a press with
// one X timestamp, or a press of a key already down. That is no strike, and
// neither half is stamped.
class PressStamps : public QAbstractNativeEventFilter {
 public:
  std::vector<std::int64_t> keys, keyReleases, buttons;
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto kind = static_cast<xcb_generic_event_t*>(message)->response_type & ~0x80;
    if (kind == XCB_KEY_PRESS || kind == XCB_KEY_RELEASE) {
      const auto* key = static_cast<xcb_key_press_event_t*>(message);
      Key& k = keys_[key->detail];
      if (kind == XCB_KEY_RELEASE) {
        k.down = false;
        k.releasedAt = key->time;
        keyReleases.push_back(platform::monotonicMicroseconds());
      } else if (!k.down) {
        k.down = true;
        if (k.releasedAt == key->time && !keyReleases.empty())
          keyReleases.pop_back();  // the release just stamped was the first half of a repeat
        else
          keys.push_back(platform::monotonicMicroseconds());
      }
    }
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

 private:
  struct Key {
    bool down = false;
    xcb_timestamp_t releasedAt = 0;
  };
  std::array<Key, 256> keys_{};
};

// Stamps every key press as Qt delivers it to the application, ahead of the
// program's own key table (the filter installed last runs first).
class KeyEventStamps : public QObject {
 public:
  std::vector<std::int64_t> presses;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
      presses.push_back(platform::monotonicMicroseconds());
    return false;
  }
};

// Stamps every key the keyboard draws released.
class DrawnUpStamps : public keyboard::PianoKeyboardObserver {
 public:
  explicit DrawnUpStamps(keyboard::PianoKeyboard& k) : keyboard_(k) { k.addObserver(this); }
  ~DrawnUpStamps() override { keyboard_.removeObserver(this); }
  void keyDrawnChanged(std::int16_t key) override {
    if (!keyboard_.isKeyDown(key)) times.push_back(platform::monotonicMicroseconds());
  }
  void keyNamesVisibilityChanged(bool) override {}
  void enabledChanged(bool) override {}
  std::vector<std::int64_t> times;

 private:
  keyboard::PianoKeyboard& keyboard_;
};

void inProcess(int argc, char** argv, int strikes) {
  // A real X window, whatever the environment says: the events come from the X server.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  InProcessWindow composed;
  window::MainWindow& window = composed.window();
  PressStamps stamps;
  app.installNativeEventFilter(&stamps);
  KeyEventStamps keyEvents;
  app.installEventFilter(&keyEvents);
  DrawnUpStamps drawnUp(composed.instrument().lowerKeyboard());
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
  // Each key's release, the first key drawn up after it (the mouse's keys come later).
  std::vector<double> releaseMs;
  std::size_t up = 0;
  for (std::size_t i = 0; i < keyNotes.size() && i < stamps.keyReleases.size(); ++i) {
    while (up < drawnUp.times.size() && drawnUp.times[up] < stamps.keyReleases[i]) ++up;
    if (up == drawnUp.times.size()) throw std::runtime_error("a key release drew no key up");
    releaseMs.push_back(double(drawnUp.times[up++] - stamps.keyReleases[i]) / 1000.0);
  }
  const Summary released = summarize(releaseMs);
  std::printf("\nfrom the X event entering the application (native event filter) to the note-on (%s):\n",
              machineLoad().c_str());
  std::printf("  computer key: %s  %s\n", describe(keys, "ms", 3).c_str(), keyVerdict(keys, nullptr).c_str());
  // Where that time goes: Qt's own handling of the X event, then the program's.
  std::vector<double> inQt;
  for (std::size_t i = 0, e = 0; i < stamps.keys.size() && e < keyEvents.presses.size(); ++i) {
    while (e < keyEvents.presses.size() && keyEvents.presses[e] < stamps.keys[i]) ++e;
    if (e < keyEvents.presses.size()) inQt.push_back(double(keyEvents.presses[e++] - stamps.keys[i]) / 1000.0);
  }
  const Summary program = summarize(latenciesMs(keyEvents.presses, slice(fromKeys, fromButtons), keyNotes));
  std::printf("    of which the X event to Qt's key event: %s\n", describe(summarize(inQt), "ms", 3).c_str());
  std::printf("    and Qt's key event to the note-on:      %s\n", describe(program, "ms", 3).c_str());
  std::printf("  computer key released, to the key drawn up: %s  (a release waits 3 ms for the press of an "
              "auto-repeat pair; target p99 <= 3 + 1 ms): %s\n",
              describe(released, "ms", 3).c_str(), verdict(released.p99 <= 3.0 + 1.0));
  std::printf("  mouse press:  %s  (target p99 <= 0.5 ms): %s\n", describe(buttons, "ms", 3).c_str(),
              verdict(buttons.p99 <= 0.5));
  std::printf("  playKey (key-struck handler, pressKey, capture): %s  (target p99 <= 0.5 ms): %s\n",
              describe(play, "ms", 3).c_str(), verdict(play.p99 <= 0.5));
  std::printf("the program's 5 ms timer, tick after its deadline: %s\n", describe(late, "ms", 3).c_str());
}

void synthBuffer() {
  if (const QString why = JackTestServer::whyUnavailable(); !why.isEmpty()) {
    std::printf("built-in synthesizer buffer: skipped (%s)\n", qPrintable(why));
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
  // Before any thread: JACK's servers and clients in a /dev/shm of this program's own.
  testsupport::enterPrivateDevShm();
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const Options options = parseOptions(argc, argv, "Key-to-message latency.", TASTIVA_PROGRAM);
  const int strikes = options.quick ? 6 : 300;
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
