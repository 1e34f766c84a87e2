// SPDX-License-Identifier: GPL-3.0-or-later
// Both keyboards in a real X window, played with real key and pointer events
// from xdotool: the program's own timers, key table (reading the X server's
// key events as the program does) and button state.
// Runs only on an X display (e.g. `tests/lib/with-x-server env QT_QPA_PLATFORM=xcb
// build/tests/keyboard_real_window_test`); elsewhere it is skipped.
// TASTIVA_SCREENSHOT=<file> also saves a picture of the screen mid-chord.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include "support/KeyboardTestWindow.h"
#include "midi/MidiOutput.h"
#include "platform/ApplicationKeyState.h"
#include "platform/MouseButtonEvents.h"
#include "platform/QtTimerFactory.h"
#include "platform/XKeyEventTap.h"
#include "support/FakeMidiSystem.h"

using keyboard::PianoKeyboard;

namespace {

// Handles Qt events until the condition holds or the time runs out. The condition is asked once
// more at the end, so something that came true in the last round still counts. It runs many times,
// and one that blocks can overrun the limit.
bool runFor(const std::function<bool()>& done, int milliseconds = 2000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// The condition is never true, so this spends the full time handling events, for checks that
// something does not happen.
void settle(int milliseconds) { runFor([] { return false; }, milliseconds); }

// Blocks until xdotool exits, and this thread handles no Qt events meanwhile. A test therefore has
// to go through runFor before it can see what the input did.
int xdotool(const QStringList& arguments) { return QProcess::execute("xdotool", arguments); }

class RealWindow : public ::testing::Test {
 protected:
  // A skip returns from here and the test body is not run, but TearDown still is, and finds both
  // pointers empty.
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "needs xdotool";
    output.open(midi::kDefaultOutput);  // as the program opens it, before the keyboards start
    window = std::make_unique<keyboard::KeyboardTestWindow>(output, platform::programTimers(),
                                                            platform::applicationKeyboard(),
                                                            platform::systemMouseButtons());
    list = new QListWidget(window.get());
    list->addItems({"one", "two", "three"});
    list->setGeometry(0, 0, 46, 60);  // in the margin left of the keyboards
    list->setCurrentRow(0);
    window->move(0, 0);
    window->show();
    // windowHandle() is null until the native window exists, hence the check before isExposed().
    // Input sent before the window is on screen could miss it.
    ASSERT_TRUE(runFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    keyTap = platform::applicationKeyboard().readFromXServer(window->winId());
    ASSERT_TRUE(keyTap) << "the program reads the window's keys from the X server";
    xdotool({"windowfocus", "--sync", QString::number(window->winId())});
    // The list holds the focus on purpose: it would react to the arrow keys itself, so the tests
    // can show that a played key doesn't reach it.
    list->setFocus();
    ASSERT_TRUE(runFor([&] { return QApplication::focusWidget() == list; }));
    // The argument is called note but carries the key index: the A key is recorded as lower:24,
    // although it sounds as note 60.
    window->lower().setKeyStruckHandler(
        [this](std::int16_t& note) { struck.push_back("lower:" + std::to_string(note)); });
    window->upper().setKeyStruckHandler(
        [this](std::int16_t& note) { struck.push_back("upper:" + std::to_string(note)); });
  }
  void TearDown() override {
    // The tap was made for this window's id, so it goes before the window does.
    keyTap.reset();
    window.reset();
  }
  // Aims at 90 percent of the key's height by default. Black keys cover about the upper 55 percent
  // (600 of 1100), so a point that low, in the middle of a white key, can't land on a black one.
  QPoint onScreen(window::KeyboardWidget& widget, int key, qreal heightShare = 0.9) {
    const QRectF area = window::KeyboardWidget::keyArea(key);
    return widget.mapToGlobal(QPointF(area.center().x(), area.top() + area.height() * heightShare)).toPoint();
  }
  void pointerTo(QPoint p) { xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}); }

  FakeMidiSystem midi;
  midi::MidiOutput output{midi};
  std::unique_ptr<keyboard::KeyboardTestWindow> window;
  std::unique_ptr<platform::XKeyEventTap> keyTap;
  // Owned by the window as its Qt parent, so it must not be deleted here and is gone once the
  // window is reset.
  QListWidget* list = nullptr;
  std::vector<std::string> struck;
};

TEST_F(RealWindow, ComputerKeysPlayTheirBlocksAndLeaveTheFocusedListAlone) {
  // xdotool takes X key codes, which are 8 above the scan codes for the main keys: 38 is scan code
  // 30, key 24. Extended keys such as Down don't follow that sum.
  xdotool({"keydown", "38"});  // A
  ASSERT_TRUE(runFor([&] { return window->lower().isKeyDown(24); }));
  xdotool({"keydown", "116"});  // Down arrow
  xdotool({"keydown", "80"});   // keypad 8
  ASSERT_TRUE(runFor([&] { return window->upper().isKeyDown(14) && window->upper().isKeyDown(36); }));
  if (qEnvironmentVariableIsSet("TASTIVA_SCREENSHOT"))
    QProcess::execute("import", {"-window", "root", qEnvironmentVariable("TASTIVA_SCREENSHOT")});
  xdotool({"keyup", "38"});
  xdotool({"keyup", "116"});
  xdotool({"keyup", "80"});
  ASSERT_TRUE(runFor([&] { return !window->lower().isKeyDown(24) && !window->upper().isKeyDown(14); }));
  EXPECT_EQ(list->currentRow(), 0) << "Down played; it did not move the selection";
  // Down and keypad 8 went down within one 5 ms poll interval: each is handed
  // on as it goes down, Down (scan code 208) before keypad 8 (72).
  EXPECT_EQ(struck, (std::vector<std::string>{"lower:24", "upper:14", "upper:36"}));
  const auto sent = midi.sentBytes();
  // Looks for single messages, since the program changes from starting are in the list too. Key 24
  // is note 60 (3C) on the lower keyboard's channel, and key 14 is note 50 (32) on the upper
  // one's.
  EXPECT_NE(std::find(sent.begin(), sent.end(), "90 3C 7F"), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), "91 32 7F"), sent.end());
}

// Returns false so that the events it counts still reach their targets. As a filter on the
// application it can meet one repeat several times, at the window and at the widget, so the number
// is good just for a test against zero.
struct AutoRepeatCounter : QObject {
  int repeats = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(e)->isAutoRepeat())
      ++repeats;
    return false;
  }
};

TEST_F(RealWindow, HoldingAKeyThroughAutoRepeatStrikesOnce) {
  AutoRepeatCounter counter;
  qApp->installEventFilter(&counter);
  xdotool({"keydown", "39"});  // S
  ASSERT_TRUE(runFor([&] { return window->lower().isKeyDown(26); }));
  settle(1200);  // past the auto-repeat delay
  EXPECT_TRUE(window->lower().isKeyDown(26));
  xdotool({"keyup", "39"});
  ASSERT_TRUE(runFor([&] { return !window->lower().isKeyDown(26); }));
  EXPECT_EQ(struck, std::vector<std::string>{"lower:26"});
  qApp->removeEventFilter(&counter);
  // Without a repeat, the single strike above would prove nothing about auto-repeat.
  EXPECT_GT(counter.repeats, 0) << "the server repeated the held key";
}

TEST_F(RealWindow, AGlissandoFromTheLowerKeyboardOntoTheUpperOne) {
  pointerTo(onScreen(window->lowerWidget(), 24));
  xdotool({"mousedown", "1"});
  ASSERT_TRUE(runFor([&] { return window->lower().isKeyDown(24); }));
  // Each step waits for its key before moving on. The button state is polled, so a pointer that
  // ran ahead could skip keys and leave gaps in the expected list.
  for (int key : {26, 28, 29}) {
    pointerTo(onScreen(window->lowerWidget(), key));
    ASSERT_TRUE(runFor([&] { return window->lower().isKeyDown(key); })) << key;
  }
  pointerTo(onScreen(window->upperWidget(), 31));
  ASSERT_TRUE(runFor([&] { return window->upper().isKeyDown(31); }));
  EXPECT_FALSE(window->lower().isKeyDown(29));
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(runFor([&] { return !window->upper().isKeyDown(31); }));
  EXPECT_EQ(struck, (std::vector<std::string>{"lower:24", "lower:26", "lower:28", "lower:29", "upper:31"}));
  // Each keyboard tracks the button by its own poll, so the upper key's release doesn't mean the
  // lower keyboard has noticed it yet.
  ASSERT_TRUE(runFor([&] { return window->lower().isMouseUp(); })) << "the poll saw the button up";
}

TEST_F(RealWindow, LosingTheFocusReleasesAHeldChord) {
  xdotool({"keydown", "38"});
  xdotool({"keydown", "40"});
  ASSERT_TRUE(runFor([&] { return window->lower().isKeyDown(24) && window->lower().isKeyDown(28); }));
  QProcess other;
  other.start("xmessage", {"-geometry", "+300+300", "elsewhere"});
  ASSERT_TRUE(other.waitForStarted());
  QString id;
  // The new window takes a moment to appear, so the search is repeated until it prints an id. The
  // result of runFor is ignored because the check on id right after covers a timeout.
  runFor([&] {
    QProcess search;
    search.start("xdotool", {"search", "--name", "^xmessage$"});
    search.waitForFinished();
    id = QString::fromLatin1(search.readAllStandardOutput()).split('\n').first().trimmed();
    return !id.isEmpty();
  });
  ASSERT_FALSE(id.isEmpty());
  xdotool({"windowfocus", "--sync", id});
  EXPECT_TRUE(runFor([&] { return !window->lower().isKeyDown(24) && !window->lower().isKeyDown(28); }))
      << "no key stays lit when the window loses the focus";
  // Sent after the check, so that the focus change alone can explain the release, and so that the
  // X server doesn't keep the keys held into the next test.
  xdotool({"keyup", "38"});
  xdotool({"keyup", "40"});
  other.kill();
  // Waits for the process to end, so its window doesn't linger into a later test.
  other.waitForFinished();
}

}  // namespace
