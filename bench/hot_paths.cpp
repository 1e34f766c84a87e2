// SPDX-License-Identifier: GPL-3.0-or-later
// Hot paths of a keyboard: the note-release tick (the release countdowns
// and their note-offs), pressKey (alone, and inside the window with the
// instrument's key-struck handler and the key views), and the 5 ms poll tick when nothing
// changed. A counting allocator replaces the global operator new here, so
// the program shows whether each path touches the heap; Google Benchmark
// gives the time per call. The MIDI output is a sink that takes every
// message, so the figures are the program's own cost.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "instrument/Instrument.h"
#include "instrument/KeyboardToOutput.h"
#include "keyboard/KeyRouter.h"
#include "keyboard/PianoKeyboard.h"
#include "midi/MidiOutput.h"
#include "midi/MidiOutputSystem.h"
#include "platform/ApplicationKeyState.h"
#include "platform/MonotonicClock.h"
#include "platform/MouseButtonEvents.h"
#include "platform/PropertyBag.h"
#include "platform/Timer.h"
#include "song/TimeSeededUniformSource.h"
#include "window/MainWindow.h"
#include "window/SystemFileDialogs.h"

// ---- counting allocator ----------------------------------------------------

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void* operator new(std::size_t size, std::align_val_t align) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::aligned_alloc(std::size_t(align), (size + std::size_t(align) - 1) & ~(std::size_t(align) - 1)))
    return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

// ---- fixtures ----------------------------------------------------------------

// Timers that tick only when told: each tick is the handler the program's
// timer would run, with nothing of a real timer around it.
class HandTimer final : public platform::Timer {
 public:
  explicit HandTimer(int interval) : interval_(interval) {}
  void setInterval(int ms) override { interval_ = ms; }
  int interval() const override { return interval_; }
  void setEnabled(bool on) override { enabled_ = on; }
  bool isEnabled() const override { return enabled_; }
  std::int64_t tickDueMicroseconds() const override { return 0; }
  void tick() { fire(); }

 private:
  int interval_;
  bool enabled_ = false;
};

class HandTimers final : public platform::TimerFactory {
 public:
  std::vector<HandTimer*> made;  // in creation order
  std::unique_ptr<platform::Timer> createTimer(int interval) override {
    auto t = std::make_unique<HandTimer>(interval);
    made.push_back(t.get());
    return t;
  }
  std::int64_t nowMicroseconds() const override { return platform::monotonicMicroseconds(); }
};

// Takes every message, as a MIDI port would.
class MidiSink final : public midi::MidiOutputSystem {
 public:
  long messages = 0;
  midi::MidiResult check(const std::string&) override { return midi::MidiResult::Ok; }
  std::vector<std::string> portNames() override { return {"sink"}; }
  midi::MidiResult open(const std::string&, std::uint32_t& handle) override {
    handle = 1;
    return midi::MidiResult::Ok;
  }
  midi::MidiResult close(std::uint32_t) override { return midi::MidiResult::Ok; }
  midi::MidiResult send(std::uint32_t, const midi::Message&) override {
    ++messages;
    return midi::MidiResult::Ok;
  }
};

MidiSink g_sink;

// One keyboard as the program makes it (its timers: poll, key release, note
// release), played by the application's real computer keyboard and mouse buttons.
struct Keyboard {
  HandTimers timers;
  midi::MidiOutput output{g_sink};
  keyboard::KeyRouter keys{platform::applicationKeyboard()};
  keyboard::PianoKeyboard midi{"lower", timers, keys, platform::systemMouseButtons()};
  instrument::KeyboardToOutput sound{midi, output};
  Keyboard() {
    midi.resetProperties();
    midi.loadProperties(platform::PropertyBag());
    midi.setKeyStruckHandler([](std::int16_t&) {});
    midi.start();
  }
  HandTimer& poll() { return *timers.made[0]; }
  HandTimer& noteRelease() { return *timers.made[2]; }
};

// The instrument and its window composed as the program composes them, the
// timers by hand.
struct Window {
  HandTimers timers;
  midi::MidiOutput output{g_sink};
  song::TimeSeededUniformSource random;
  std::unique_ptr<instrument::Instrument> instrument;
  std::unique_ptr<window::MainWindow> form;
  Window() {
    output.open(midi::kDefaultOutput);
    instrument::InstrumentServices s;
    s.output = &output;
    s.timers = &timers;
    s.keys = &platform::applicationKeyboard();
    s.mouse = &platform::systemMouseButtons();
    s.random = &random;
    s.dataFolder = QDir::tempPath() + "/tastiva-bench-hot-paths/";
    s.beep = [] {};
    s.tell = [](const QString&) {};
    instrument = std::make_unique<instrument::Instrument>(std::move(s));
    window::MainWindowServices windowServices;
    windowServices.dialogs = &window::systemFileDialogs();
    form = std::make_unique<window::MainWindow>(*instrument, std::move(windowServices));
    form->show();
    QApplication::processEvents();
  }
};

// Puts `keys` keys in the state of the tick that ends their notes: struck,
// then counted down ten times.
void notesAboutToEnd(Keyboard& k, int keys) {
  for (std::int16_t key = 0; key < keys; ++key) k.midi.pressKey(key);
  for (int i = 0; i < keyboard::PianoKeyboard::kReleaseTicks; ++i) k.noteRelease().tick();
}

// ---- allocations ---------------------------------------------------------------

// Heap allocations per call of `work`, after one call to warm up; `between`
// runs before each call, uncounted.
double allocationsPerCall(const std::function<void()>& work, const std::function<void()>& between = {},
                          int calls = 1000) {
  if (between) between();
  work();
  long total = 0;
  for (int i = 0; i < calls; ++i) {
    if (between) between();
    const long before = g_allocations.load(std::memory_order_relaxed);
    work();
    total += g_allocations.load(std::memory_order_relaxed) - before;
  }
  return double(total) / calls;
}

// `quick`: a tenth of the calls in the window, whose repaints take the time.
bool reportAllocations(bool quick) {
  Keyboard k;
  std::int16_t next = 0;
  auto strikeNext = [&] {
    std::int16_t key = next;
    next = std::int16_t((next + 1) % keyboard::kKeyCount);
    k.midi.pressKey(key);
    k.midi.releaseKey(key);
  };
  struct Row {
    const char* what;
    double perCall;
  };
  std::vector<Row> rows;
  rows.push_back({"note-release tick, keyboard idle", allocationsPerCall([&] { k.noteRelease().tick(); })});
  rows.push_back({"note-release tick, 65 notes ending (65 note-offs)",
                  allocationsPerCall([&] { k.noteRelease().tick(); }, [&] { notesAboutToEnd(k, 65); }, 200)});
  rows.push_back({"pressKey + releaseKey, control alone", allocationsPerCall(strikeNext)});
  k.midi.setAutoMute(true);
  rows.push_back({"pressKey + releaseKey, auto-mute on", allocationsPerCall(strikeNext)});
  k.midi.setAutoMute(false);
  rows.push_back({"poll tick, no change", allocationsPerCall([&] { k.poll().tick(); })});

  {
    Window w;
    keyboard::PianoKeyboard& lower = w.instrument->lowerKeyboard();
    std::int16_t key = 0;
    auto strikeInWindow = [&] {
      std::int16_t k2 = key;
      key = std::int16_t((key + 1) % keyboard::kKeyCount);
      lower.pressKey(k2);
      lower.releaseKey(k2);
    };
    // Each strike's repaint runs between the calls, as the event loop runs it.
    rows.push_back({"pressKey + releaseKey, in the window (key-struck handler, key views)",
                    allocationsPerCall(strikeInWindow, [] { QApplication::processEvents(); }, quick ? 100 : 1000)});
  }

  std::printf("heap allocations per call (counting operator new, 1000 calls after a warm-up%s):\n",
              quick ? ", 100 in the window" : "");
  bool none = true;
  for (const Row& r : rows) {
    std::printf("  %-74s %6.2f\n", r.what, r.perCall);
    if (r.perCall > 0 && std::strncmp(r.what, "pressKey + releaseKey, in", 25) != 0) none = false;
  }
  std::printf("  target: the note-release tick and pressKey allocate nothing: %s\n\n", none ? "met" : "MISSED");
  return none;
}

// ---- timing ----------------------------------------------------------------------

void NoteReleaseTickIdle(benchmark::State& state) {
  Keyboard k;
  for (auto _ : state) k.noteRelease().tick();
}
BENCHMARK(NoteReleaseTickIdle);

void NoteReleaseTickCountingDown(benchmark::State& state) {
  // Every key struck and counting down: 65 decrements, no message.
  Keyboard k;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::int16_t key = 0; key < keyboard::kKeyCount; ++key) k.midi.pressKey(key);
    state.ResumeTiming();
    k.noteRelease().tick();
  }
}
BENCHMARK(NoteReleaseTickCountingDown);

void NoteReleaseTickSixtyFiveNoteOffs(benchmark::State& state) {
  Keyboard k;
  for (auto _ : state) {
    state.PauseTiming();
    notesAboutToEnd(k, keyboard::kKeyCount);
    state.ResumeTiming();
    k.noteRelease().tick();
  }
}
BENCHMARK(NoteReleaseTickSixtyFiveNoteOffs);

void PressAndReleaseKey(benchmark::State& state) {
  Keyboard k;
  std::int16_t next = 0;
  for (auto _ : state) {
    std::int16_t key = next;
    next = std::int16_t((next + 1) % keyboard::kKeyCount);
    k.midi.pressKey(key);
    k.midi.releaseKey(key);
  }
}
BENCHMARK(PressAndReleaseKey);

void PressKeyInWindow(benchmark::State& state) {
  Window w;
  keyboard::PianoKeyboard& lower = w.instrument->lowerKeyboard();
  std::int16_t next = 0;
  for (auto _ : state) {
    std::int16_t key = next;
    next = std::int16_t((next + 1) % keyboard::kKeyCount);
    lower.pressKey(key);
    state.PauseTiming();
    lower.releaseKey(key);
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

// What PauseTiming/ResumeTiming add to the figures above that use them.
void PauseAndResumeAlone(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    state.ResumeTiming();
  }
}

void PollTickNoChange(benchmark::State& state) {
  Keyboard k;
  for (auto _ : state) k.poll().tick();
}

// The benchmarks from PressKeyInWindow on, registered in this order after
// those above: its iteration count depends on the command line.
void registerLast(bool quick) {
  // Each iteration paints in between (not timed): a fixed count keeps the run short.
  benchmark::RegisterBenchmark("PressKeyInWindow", PressKeyInWindow)->Iterations(quick ? 100 : 3000);
  benchmark::RegisterBenchmark("PauseAndResumeAlone", PauseAndResumeAlone);
  benchmark::RegisterBenchmark("PollTickNoChange", PollTickNoChange);
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // --quick: a short run that shows the benchmark works.
  std::vector<char*> args;
  std::string minTime = "--benchmark_min_time=0.01";
  bool quick = false;
  for (int i = 0; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--quick"))
      args.push_back(minTime.data()), quick = true;
    else
      args.push_back(argv[i]);
  }
  registerLast(quick);
  int count = int(args.size());
  QApplication app(count, args.data());
  reportAllocations(quick);
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("targets: the note-release tick and pressKey cost microseconds; the poll tick with no change under 2 us "
              "(PollTickNoChange). Figures taken with PauseTiming include PauseAndResumeAlone.\n");
  return 0;
}
