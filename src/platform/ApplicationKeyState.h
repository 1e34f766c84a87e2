// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer keyboard of the whole application, as its listeners hear it:
// each key going down or up by scan code, from every key event the
// application receives (whichever control has the focus), kept in a table of
// what is down. Auto-repeat is ignored; when the application loses the
// keyboard focus, every key goes up.
// Keys typed into a dialog of the application count as keys of another
// program: they do not reach the table, and a dialog taking the focus lets
// every key up.
//
// A key that plays for a listener is kept from the focused control, so
// the arrows do not move a list's selection and Space does not press a
// button; a focused text box still gets its typing.
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ComputerKeys.h"

class QKeyEvent;

namespace platform {

class Timer;
class TimerFactory;
class XKeyEventTap;

class ApplicationKeyState : public QObject, public ComputerKeys {
 public:
  // Watches the running application's events from construction on, on the
  // program's timers: a release with no press of its auto-repeat pair behind
  // it is let up by a timer at the end of its wait.
  ApplicationKeyState();
  // The same on `timers` (a manual clock in tests).
  explicit ApplicationKeyState(TimerFactory& timers);
  ~ApplicationKeyState() override;

  bool listen(ComputerKeyListener& listener) override;
  void stopListening(ComputerKeyListener& listener) override;
  bool isDown(int scanCode) const override;

  // Non-zero for a key that is down, by scan code.
  const std::array<std::uint8_t, 256>& state() const { return state_; }
  // A key event of the main window read straight from the X server (see
  // XKeyEventTap), ahead of Qt's copy of it, which then changes nothing.
  void takeXKeyEvent(std::uint32_t keycode, bool pressed, std::uint64_t timestamp);
  // An auto-repeat pair read together from the X server: the key stays down,
  // and Qt's copies of the pair change nothing.
  void takeXAutoRepeat(std::uint32_t keycode, std::uint64_t timestamp);
  // Reads the key events of `window` from the X server into this table
  // (null off X11). While the tap lives, it tells an auto-repeat pair from a
  // release: a release from Qt first makes it read what the server has sent,
  // and waits for the tap's copy when that has not come yet.
  std::unique_ptr<XKeyEventTap> readFromXServer(unsigned long window);
  // What readFromXServer installs: reads the X server's events that have come
  // (into takeXKeyEvent and takeXAutoRepeat) and tells whether they are
  // read at all. Tests give their own.
  void setXEventReader(std::function<bool()> read) { readXEvents_ = std::move(read); }
  // Every key up, as after a focus loss.
  void releaseAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // `toWindow`: the event's first stop, where it counts.
  bool handleKeyEvent(QKeyEvent& event, bool toWindow);
  void takeQtPress(int code, std::uint64_t timestamp);
  // `xServerCopies`: the X server sends this release to the tap too.
  void takeQtRelease(int code, std::uint64_t timestamp, bool xServerCopies);
  // What one copy of the window's key events (the tap's, Qt's) has brought.
  struct EventCopy {
    std::array<std::int32_t, 256> count{};  // presses and releases, by scan code
    std::array<bool, 256> held{};
  };
  // Counts one more event of `code` from that copy; true when it is news,
  // false when the other copy brought it already.
  static bool newFrom(EventCopy& copy, const EventCopy& other, int code, bool pressed);
  bool newFromX(int code, bool pressed);
  bool newFromQt(int code, bool pressed);
  // A release with a timestamp waits `waitUs` for its pair's press;
  // `verdict`: nothing more is to be learnt about it but that press.
  void setKey(int code, bool pressed, std::uint64_t timestamp, std::int64_t waitUs, bool verdict);
  bool readXEventsBeforeAWaitEnds();
  void settleDueReleases();
  void scheduleReleaseTimer(std::int64_t now);
  void letUp(int code);
  bool anyListenerPlays(int scanCode) const;
  // Sets the table's entry and tells the listeners, when it changes.
  void change(int code, bool pressed);

  // X11 sends a held key's auto-repeat as a release and a press with the same
  // timestamp. Qt flags the pair only when both are already queued, which
  // under load they need not be; so a release waits briefly for its press,
  // never longer than kRepeatPairGraceUs. A press with another timestamp ends
  // the wait at once: the key went up and is struck again. Where the X
  // server's own events are read (readFromXServer), the tap, a client that
  // asks the server nothing, gets each pair in one piece however late the
  // loaded server writes it: a release read there is a real one (the short
  // wait stays, for a server that splits the pair all the same), and Qt's
  // copy of a release waits for the tap's rather than for the clock.
  struct PendingRelease {
    std::uint64_t timestamp = 0;
    std::int64_t due = 0;  // when it is let up, on the timers' clock
    bool waiting = false;
    bool verdict = false;  // false: Qt's copy, waiting for the tap's
  };
  static constexpr std::int64_t kRepeatPairGraceUs = 3000;
  // Qt's copy of a release that the tap has yet to read waits for the tap's
  // copy, which tells a pair from a release; this bounds it, should the
  // copy never come.
  static constexpr std::int64_t kXCopyWaitUs = 250000;

  TimerFactory& timers_;
  std::unique_ptr<Timer> releaseTimer_;  // runs while a release waits
  std::array<std::uint8_t, 256> state_{};
  std::array<PendingRelease, 256> pending_{};
  int pendingCount_ = 0;
  // How many of the window's events of each key each copy has brought: the
  // tap and Qt get the same ones in the same order (X times alone cannot
  // tell them apart: a pair and the release after it may share a millisecond).
  EventCopy fromX_;
  EventCopy fromQt_;
  std::function<bool()> readXEvents_;
  std::vector<ComputerKeyListener*> listeners_;
};

// The program's computer keyboard (one table for the whole application).
// First call it once the application exists: the table watches its events.
ApplicationKeyState& applicationKeyboard();

}  // namespace platform
