// SPDX-License-Identifier: GPL-3.0-or-later
// From the toolkit's key events to the key-state table the keyboards poll:
// native codes translated to scan codes, auto-repeat ignored, all keys up on
// focus loss, and playing keys kept from the focused control.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include <QApplication>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "keyboard/KeyRouter.h"
#include "platform/ApplicationKeyState.h"
#include "platform/ScanCodeTranslation.h"
#include "support/KeyboardRig.h"


using keyboard::PianoKeyboard;
using platform::scanCodeFromWindows;
using platform::scanCodeFromXkbKeycode;

namespace {

TEST(KeyTranslation, XkbKeycodesOfEveryPlayingKeyAndTheModifiers) {
  struct Case {
    std::uint32_t keycode;
    int scanCode;
    const char* key;
  };
  const Case cases[] = {
      {10, 2, "1"}, {19, 11, "0"}, {24, 16, "Q"}, {35, 27, "]"}, {38, 30, "A"}, {48, 40, "'"},
      {49, 41, "grave"}, {52, 44, "Z"}, {61, 53, "/"}, {65, 57, "space"}, {63, 55, "keypad *"},
      {77, 69, "Num Lock"}, {78, 70, "Scroll Lock"}, {79, 71, "keypad 7"}, {82, 74, "keypad -"},
      {86, 78, "keypad +"}, {90, 82, "keypad 0"}, {91, 83, "keypad ."},
      {104, 156, "keypad Enter"}, {106, 181, "keypad /"}, {107, 183, "Print"}, {127, 197, "Pause"},
      {110, 199, "Home"}, {111, 200, "Up"}, {112, 201, "Page Up"}, {113, 203, "Left"},
      {114, 205, "Right"}, {115, 207, "End"}, {116, 208, "Down"}, {117, 209, "Page Down"},
      {118, 210, "Insert"}, {119, 211, "Delete"},
      {9, 1, "Escape"}, {50, 42, "left Shift"}, {62, 54, "right Shift"}, {37, 29, "left Ctrl"},
      {105, 157, "right Ctrl"}, {64, 56, "left Alt"}, {108, 184, "right Alt"}, {66, 58, "Caps Lock"},
      {133, 219, "left Super"}, {134, 220, "right Super"}, {135, 221, "Menu"}, {96, 88, "F12"},
      {0, -1, "no code (synthesised event)"}, {8, -1, "below the range"}, {97, -1, "unnamed"},
      {200, -1, "media key"},
  };
  for (const Case& c : cases) EXPECT_EQ(scanCodeFromXkbKeycode(c.keycode), c.scanCode) << c.key;
  // Every key of the table without the extended prefix: its set-1 code + 8.
  for (int code : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                   30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 44, 45, 46, 47, 48, 49, 50, 51,
                   52, 53, 55, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83})
    EXPECT_EQ(scanCodeFromXkbKeycode(std::uint32_t(code + 8)), code);
}

TEST(KeyTranslation, WindowsScanCodesWithTheExtendedBit) {
  struct Case {
    std::uint32_t scan, virtualKey;
    int scanCode;
    const char* key;
  };
  const Case cases[] = {
      {0x1E, 0x41, 30, "A"},          {0x48, 0x68, 72, "keypad 8"},
      {0x148, 0x26, 200, "Up"},       {0x11C, 0x0D, 156, "keypad Enter"},
      {0x135, 0x6F, 181, "keypad /"}, {0x137, 0x2C, 183, "Print Screen"},
      {0x145, 0x90, 69, "Num Lock"},  {0x45, 0x13, 197, "Pause"},
      {0x36, 0xA1, 54, "right Shift"}, {0x0, 0x41, -1, "no scan code"},
  };
  for (const Case& c : cases) EXPECT_EQ(scanCodeFromWindows(c.scan, c.virtualKey), c.scanCode) << c.key;
}

// A window with the usual focusable controls, the application's key table
// and a keyboard that reads it on the manual clock.
class KeyEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window);
    list = new QListWidget;
    list->addItems({"one", "two", "three"});
    list->setCurrentRow(0);
    button = new QPushButton("press");
    text = new QLineEdit;
    layout->addWidget(list);
    layout->addWidget(button);
    layout->addWidget(text);
    window.show();
    window.activateWindow();
    waitFor([&] { return QApplication::activeWindow() == &window; });
  }

  PianoKeyboard& startedOn(platform::ApplicationKeyState& source) {
    keyboard::KeyRouter& router = *routers.emplace_back(std::make_unique<keyboard::KeyRouter>(source));
    PianoKeyboard& k = *keyboards.emplace_back(std::make_unique<PianoKeyboard>("lower", rig.clock, router, rig.mouse));
    k.loadProperties({});
    k.setKeyStruckHandler([this](std::int16_t& note) { struck.push_back(note); });
    k.start();
    return k;
  }
  void focus(QWidget* w) {
    w->setFocus();
    waitFor([&] { return QApplication::focusWidget() == w; });
  }
  // Delivered the way the platform delivers it: to the window, which hands
  // it to the focused widget.
  void key(QEvent::Type type, int qtKey, std::uint32_t xkbKeycode, bool autoRepeat = false,
           const QString& text = {}, std::uint64_t timestamp = 0) {
    QKeyEvent event(type, qtKey, Qt::NoModifier, xkbKeycode, 0, 0, text, autoRepeat);
    event.setTimestamp(timestamp);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }
  void tap(int qtKey, std::uint32_t xkbKeycode, const QString& text = {}) {
    key(QEvent::KeyPress, qtKey, xkbKeycode, false, text);
    key(QEvent::KeyRelease, qtKey, xkbKeycode, false, text);
  }
  static bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  KeyboardRig rig;
  std::vector<std::unique_ptr<keyboard::KeyRouter>> routers;  // outlive the keyboards they play
  std::vector<std::unique_ptr<PianoKeyboard>> keyboards;
  QWidget window;
  QListWidget* list = nullptr;
  QPushButton* button = nullptr;
  QLineEdit* text = nullptr;
  std::vector<int> struck;
};

TEST_F(KeyEvents, KeyEventsSetTheTableByScanCode) {
  platform::ApplicationKeyState keys;
  key(QEvent::KeyPress, Qt::Key_A, 38);
  key(QEvent::KeyPress, Qt::Key_Up, 111);
  EXPECT_EQ(keys.state()[30], 0x80);
  EXPECT_EQ(keys.state()[200], 0x80);
  key(QEvent::KeyRelease, Qt::Key_A, 38);
  EXPECT_EQ(keys.state()[30], 0);
  EXPECT_EQ(keys.state()[200], 0x80);
  // Keypad 8 with and without Num Lock is one physical key.
  key(QEvent::KeyPress, Qt::Key_8, 80);
  EXPECT_EQ(keys.state()[72], 0x80);
  key(QEvent::KeyRelease, Qt::Key_Up, 80);
  EXPECT_EQ(keys.state()[72], 0);
  key(QEvent::KeyPress, Qt::Key_A, 0);  // no native code: nothing to key on
  int down = 0;
  for (auto b : keys.state()) down += b != 0;
  EXPECT_EQ(down, 1);
}

TEST_F(KeyEvents, AutoRepeatPairsYieldOneStrike) {
  platform::ApplicationKeyState keys;
  PianoKeyboard& k = startedOn(keys);
  key(QEvent::KeyPress, Qt::Key_A, 38);
  rig.clock.advance(5);
  for (int i = 0; i < 5; ++i) {
    key(QEvent::KeyRelease, Qt::Key_A, 38, true);
    rig.clock.advance(5);  // a poll between the halves of a pair sees nothing
    key(QEvent::KeyPress, Qt::Key_A, 38, true);
    rig.clock.advance(5);
  }
  EXPECT_EQ(struck, std::vector<int>{24});
  EXPECT_TRUE(k.isKeyDown(24));
  key(QEvent::KeyRelease, Qt::Key_A, 38);
  rig.clock.advance(5);
  EXPECT_FALSE(k.isKeyDown(24));
}

// Under load Qt may not see both halves of an X auto-repeat pair at once and
// delivers them unflagged; their shared timestamp still gives them away.
TEST_F(KeyEvents, UnflaggedRepeatPairsWithOneTimestampYieldOneStrike) {
  platform::ApplicationKeyState keys{rig.clock};
  PianoKeyboard& k = startedOn(keys);
  key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, 1000);
  rig.clock.advance(4);  // polls run at 5, 10, 15 ... ms
  for (std::uint64_t t = 1500; t < 4000; t += 500) {
    key(QEvent::KeyRelease, Qt::Key_A, 38, false, {}, t);
    rig.clock.advance(2);  // a poll between the halves, 1 ms after the release
    key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, t);
    rig.clock.advance(3);
  }
  EXPECT_EQ(struck, std::vector<int>{24});
  EXPECT_TRUE(k.isKeyDown(24));
  // A release that no press follows takes effect after a few milliseconds.
  key(QEvent::KeyRelease, Qt::Key_A, 38, false, {}, 5000);
  rig.clock.advance(5);
  rig.clock.advance(5);
  EXPECT_FALSE(k.isKeyDown(24));
  key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, 6000);
  rig.clock.advance(5);
  EXPECT_EQ(struck, (std::vector<int>{24, 24}));
}

// The program reads the main window's key events from the X server on a
// connection of its own, ahead of Qt's copies of the same events: each key
// strikes once, auto-repeat pairs (one timestamp) stay one strike, and a
// press read after the application lost the focus plays nothing (its
// release would go to another window, as it would from a dialog).
TEST_F(KeyEvents, KeysReadFromTheXServerAndQtsCopiesOfThemCountOnce) {
  platform::ApplicationKeyState keys{rig.clock};
  PianoKeyboard& k = startedOn(keys);
  keys.takeXKeyEvent(38, true, 1000);
  key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, 1000);
  rig.clock.advance(5);
  EXPECT_EQ(struck, std::vector<int>{24});
  for (std::uint64_t t = 1500; t < 3000; t += 500) {
    keys.takeXKeyEvent(38, false, t);
    keys.takeXKeyEvent(38, true, t);
    key(QEvent::KeyRelease, Qt::Key_A, 38, false, {}, t);
    key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, t);
    rig.clock.advance(5);
  }
  EXPECT_EQ(struck, std::vector<int>{24});
  keys.takeXKeyEvent(38, false, 5000);
  key(QEvent::KeyRelease, Qt::Key_A, 38, false, {}, 5000);
  rig.clock.advance(5);
  EXPECT_FALSE(k.isKeyDown(24));
  keys.takeXKeyEvent(38, true, 6000);
  rig.clock.advance(5);
  key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, 6000);
  keys.takeXKeyEvent(38, false, 6100);
  rig.clock.advance(5);
  key(QEvent::KeyRelease, Qt::Key_A, 38, false, {}, 6100);
  rig.clock.advance(10);
  EXPECT_EQ(struck, (std::vector<int>{24, 24}));
  EXPECT_FALSE(k.isKeyDown(24));

  // Read after a dialog took the focus: its keys are another program's.
  QDialog dialog(&window);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }));
  keys.takeXKeyEvent(52, true, 7000);  // Z
  rig.clock.advance(5);
  EXPECT_EQ(struck, (std::vector<int>{24, 24}));
  EXPECT_EQ(keys.state()[44], 0);
}

// Under load Qt's copy of a repeat pair's press can come later than a
// release waits. The X server's own events hold the pair by then: whether
// the program read them first or Qt's release makes it read them, the key
// stays down however late Qt's press comes, and a real release still lets
// it up after its wait.
TEST_F(KeyEvents, RepeatPairsInTheXServersEventsOutlastTheReleaseWait) {
  for (const bool qtFirst : {false, true}) {
    SCOPED_TRACE(qtFirst ? "Qt's release comes first" : "the X server's pair is read first");
    keyboards.clear();
    struck.clear();
    platform::ApplicationKeyState keys{rig.clock};
    std::vector<std::function<void()>> unread;  // what the X connection holds, not yet read
    int reads = 0;
    keys.setXEventReader([&] {
      ++reads;
      for (const auto& event : std::exchange(unread, {})) event();
      return true;
    });
    PianoKeyboard& k = startedOn(keys);
    keys.takeXKeyEvent(38, true, 1000);
    key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, 1000);
    rig.clock.advance(5);
    for (std::uint64_t t = 1500; t < 3000; t += 500) {
      if (qtFirst) {
        unread.push_back([&keys, t] { keys.takeXAutoRepeat(38, t); });
      } else {
        keys.takeXAutoRepeat(38, t);
      }
      key(QEvent::KeyRelease, Qt::Key_A, 38, false, {}, t);
      rig.clock.advance(20);  // four waits long
      key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, t);
      rig.clock.advance(5);
    }
    EXPECT_EQ(struck, std::vector<int>{24});
    EXPECT_TRUE(k.isKeyDown(24));
    if (qtFirst) EXPECT_GE(reads, 3) << "each of Qt's releases had the X server's events read";
    // The window's thread did not run for longer than the wait: the pair's
    // press came meanwhile and is found before the key would be let up.
    keys.takeXKeyEvent(38, false, 4000);
    unread.push_back([&keys] { keys.takeXKeyEvent(38, true, 4000); });
    rig.clock.advance(20);
    EXPECT_EQ(struck, std::vector<int>{24});
    EXPECT_TRUE(k.isKeyDown(24));
    key(QEvent::KeyRelease, Qt::Key_A, 38, false, {}, 4000);
    key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, 4000);
    // Qt's release comes before the server has sent its copy, and the
    // pair's press later than a short wait: the release waits for the copy.
    key(QEvent::KeyRelease, Qt::Key_A, 38, false, {}, 4500);
    rig.clock.advance(20);
    EXPECT_TRUE(k.isKeyDown(24));
    keys.takeXAutoRepeat(38, 4500);
    key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, 4500);
    rig.clock.advance(5);
    EXPECT_EQ(struck, std::vector<int>{24});
    EXPECT_TRUE(k.isKeyDown(24));
    // A real release: the server's events show it alone.
    if (qtFirst) unread.push_back([&keys] { keys.takeXKeyEvent(38, false, 5000); });
    else keys.takeXKeyEvent(38, false, 5000);
    key(QEvent::KeyRelease, Qt::Key_A, 38, false, {}, 5000);
    rig.clock.advance(10);
    EXPECT_FALSE(k.isKeyDown(24));
    key(QEvent::KeyPress, Qt::Key_A, 38, false, {}, 6000);
    rig.clock.advance(5);
    EXPECT_EQ(struck, (std::vector<int>{24, 24}));
    // A pair for a key that is up (the server repeats a key pressed before
    // the window had the focus) leaves it down: one strike, Qt's copies add nothing.
    keys.takeXAutoRepeat(39, 7000);  // S
    key(QEvent::KeyRelease, Qt::Key_S, 39, false, {}, 7000);
    rig.clock.advance(20);
    key(QEvent::KeyPress, Qt::Key_S, 39, false, {}, 7000);
    rig.clock.advance(5);
    EXPECT_EQ(struck, (std::vector<int>{24, 24, 26}));
    EXPECT_TRUE(k.isKeyDown(26));
    // The X server's events run a whole burst ahead of Qt's: a press, two
    // pairs and the real release are taken before Qt's copies of them come.
    keys.takeXKeyEvent(40, true, 8000);  // D
    keys.takeXAutoRepeat(40, 8500);
    keys.takeXAutoRepeat(40, 9000);
    keys.takeXKeyEvent(40, false, 9500);
    rig.clock.advance(5);
    key(QEvent::KeyPress, Qt::Key_D, 40, false, {}, 8000);
    for (std::uint64_t t : {8500, 9000}) {
      key(QEvent::KeyRelease, Qt::Key_D, 40, false, {}, t);
      key(QEvent::KeyPress, Qt::Key_D, 40, false, {}, t);
    }
    key(QEvent::KeyRelease, Qt::Key_D, 40, false, {}, 9500);
    rig.clock.advance(10);
    EXPECT_EQ(struck, (std::vector<int>{24, 24, 26, 28}));
    EXPECT_FALSE(k.isKeyDown(28)) << "Qt's late copies do not hold the key down";
    // The server's copy of a release never comes: the key goes up all the same.
    key(QEvent::KeyPress, Qt::Key_F, 41, false, {}, 10000);
    rig.clock.advance(5);
    key(QEvent::KeyRelease, Qt::Key_F, 41, false, {}, 10500);
    rig.clock.advance(100);
    EXPECT_TRUE(k.isKeyDown(29)) << "still waiting for the server's copy";
    rig.clock.advance(200);
    EXPECT_FALSE(k.isKeyDown(29));
    // The X server's copy starts with a release of a key it never showed
    // down (Qt's has none) and lags behind Qt's: the press still strikes
    // once, and the release lets the key up after the short wait.
    keys.takeXKeyEvent(42, false, 11000);  // G
    key(QEvent::KeyPress, Qt::Key_G, 42, false, {}, 11000);
    key(QEvent::KeyRelease, Qt::Key_G, 42, false, {}, 11003);
    keys.takeXKeyEvent(42, true, 11000);
    keys.takeXKeyEvent(42, false, 11003);
    rig.clock.advance(10);
    EXPECT_EQ(struck, (std::vector<int>{24, 24, 26, 28, 29, 31}));
    EXPECT_FALSE(k.isKeyDown(31));
  }
}

TEST_F(KeyEvents, FocusLossInAChordReleasesEveryLitKey) {
  platform::ApplicationKeyState keys;
  PianoKeyboard& k = startedOn(keys);
  key(QEvent::KeyPress, Qt::Key_A, 38);
  key(QEvent::KeyPress, Qt::Key_D, 40);
  key(QEvent::KeyPress, Qt::Key_G, 42);
  rig.clock.advance(5);
  EXPECT_EQ(struck, (std::vector<int>{24, 28, 31}));
  QEvent deactivate(QEvent::ApplicationDeactivate);
  QCoreApplication::sendEvent(qApp, &deactivate);  // the releases never come
  rig.clock.advance(5);
  for (int note : {24, 28, 31}) EXPECT_FALSE(k.isKeyDown(note)) << note;

}

TEST_F(KeyEvents, PlayingKeysDoNotOperateTheFocusedControl) {
  platform::ApplicationKeyState keys;
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

  // Nothing plays yet: the controls work as usual.
  focus(list);
  tap(Qt::Key_Down, 116);
  EXPECT_EQ(list->currentRow(), 1);
  focus(button);
  tap(Qt::Key_Space, 65, " ");
  EXPECT_EQ(clicks, 1);

  PianoKeyboard& k = startedOn(keys);
  focus(list);
  tap(Qt::Key_Down, 116);
  EXPECT_EQ(list->currentRow(), 1) << "Down plays; the selection stays";
  focus(button);
  tap(Qt::Key_Space, 65, " ");
  EXPECT_EQ(clicks, 1) << "Space mutes; the button stays up";
  focus(list);
  tap(Qt::Key_Tab, 23);  // a key that plays nothing still reaches the controls
  EXPECT_TRUE(waitFor([&] { return QApplication::focusWidget() == button; }));

  k.setEnabled(false);  // a disabled keyboard plays nothing, so the list has its arrows back
  focus(list);
  tap(Qt::Key_Down, 116);
  EXPECT_EQ(list->currentRow(), 2);
}

// A chord with Ctrl is left to the shortcuts (Ctrl+Q quits), though its key
// plays; the key alone is claimed before any shortcut sees it.
TEST_F(KeyEvents, AChordWithCtrlReachesTheShortcuts) {
  platform::ApplicationKeyState keys;
  startedOn(keys);
  focus(button);
  auto shortcutClaimed = [&](Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::ShortcutOverride, Qt::Key_Q, modifiers, 24, 0, 0);
    event.ignore();
    QCoreApplication::sendEvent(button, &event);
    return event.isAccepted();
  };
  EXPECT_TRUE(shortcutClaimed(Qt::NoModifier)) << "Q plays";
  EXPECT_FALSE(shortcutClaimed(Qt::ControlModifier)) << "Ctrl+Q is a command";
}

TEST_F(KeyEvents, TypingIntoATextBoxStillTypesAndPlays) {
  platform::ApplicationKeyState keys;
  PianoKeyboard& k = startedOn(keys);
  focus(text);
  key(QEvent::KeyPress, Qt::Key_A, 38, false, "a");
  rig.clock.advance(5);
  key(QEvent::KeyRelease, Qt::Key_A, 38, false, "a");
  tap(Qt::Key_5, 14, "5");  // a tap between two polls plays too
  EXPECT_EQ(text->text(), "a5");
  EXPECT_EQ(struck, (std::vector<int>{24, 55}));
  (void)k;
}

// A file dialog or a message of the program is typed into like another
// program's window: its keys play nothing, and a key held when it takes the
// focus is let up.
TEST_F(KeyEvents, KeysTypedIntoADialogPlayNothing) {
  platform::ApplicationKeyState keys;
  PianoKeyboard& k = startedOn(keys);
  key(QEvent::KeyPress, Qt::Key_A, 38);
  rig.clock.advance(5);
  ASSERT_TRUE(k.isKeyDown(24));

  QDialog dialog(&window);
  auto* name = new QLineEdit(&dialog);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }));
  name->setFocus();
  rig.clock.advance(5);
  EXPECT_FALSE(k.isKeyDown(24)) << "held into the dialog";

  for (const auto& [qtKey, xkb, typed] : {std::tuple{Qt::Key_S, 39, "s"}, std::tuple{Qt::Key_D, 40, "d"}}) {
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, xkb, 0, 0, typed);
    QCoreApplication::sendEvent(dialog.windowHandle(), &press);
    rig.clock.advance(5);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, xkb, 0, 0, typed);
    QCoreApplication::sendEvent(dialog.windowHandle(), &release);
    rig.clock.advance(5);
  }
  EXPECT_EQ(name->text(), "sd");
  EXPECT_EQ(struck, std::vector<int>{24});
  EXPECT_TRUE(std::all_of(keys.state().begin(), keys.state().end(), [](std::uint8_t b) { return b == 0; }));

  // Back in the keyboards' window the keys play again.
  dialog.hide();
  window.activateWindow();
  ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }));
  key(QEvent::KeyPress, Qt::Key_D, 40);
  rig.clock.advance(5);
  EXPECT_EQ(struck, (std::vector<int>{24, 28}));
}

// An open menu (the window's menu) is chosen from with the keys: Down moves
// its selection instead of playing, and a key held from before still goes up.
TEST_F(KeyEvents, KeysChooseFromAnOpenMenuAndPlayNothing) {
  platform::ApplicationKeyState keys;
  PianoKeyboard& k = startedOn(keys);
  key(QEvent::KeyPress, Qt::Key_A, 38);
  rig.clock.advance(5);
  ASSERT_TRUE(k.isKeyDown(24));

  QMenu menu(&window);
  QAction* first = menu.addAction("first");
  QAction* second = menu.addAction("second");
  menu.popup(window.mapToGlobal(QPoint(5, 5)));
  ASSERT_TRUE(waitFor([&] { return QApplication::activePopupWidget() == &menu; }));
  menu.setActiveAction(first);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, 116, 0, 0);
  QApplication::sendEvent(&menu, &down);
  rig.clock.advance(5);
  EXPECT_EQ(menu.activeAction(), second) << "Down chose the next entry";
  QKeyEvent letGo(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
  QApplication::sendEvent(&menu, &letGo);
  rig.clock.advance(5);
  EXPECT_EQ(struck, std::vector<int>{24}) << "Down played nothing";
  EXPECT_TRUE(std::all_of(keys.state().begin(), keys.state().end(), [](std::uint8_t b) { return b == 0; }))
      << "the key held from before went up";
  menu.hide();
}

TEST_F(KeyEvents, TheProgramsKeysAreTheApplicationTable) {
  platform::ApplicationKeyState& program = platform::applicationKeyboard();
  EXPECT_EQ(&program, &platform::applicationKeyboard());
  PianoKeyboard& k = startedOn(program);
  key(QEvent::KeyPress, Qt::Key_Q, 24);
  EXPECT_TRUE(program.isDown(16));
  EXPECT_EQ(struck, std::vector<int>{36});
  key(QEvent::KeyRelease, Qt::Key_Q, 24);
  EXPECT_FALSE(k.isKeyDown(36));
  k.stop();
  key(QEvent::KeyPress, Qt::Key_Q, 24);
  EXPECT_EQ(struck, std::vector<int>{36}) << "a stopped keyboard hears nothing";
  key(QEvent::KeyRelease, Qt::Key_Q, 24);
}

}  // namespace
