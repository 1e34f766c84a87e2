// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The computer keyboard of the whole application, as keyboard controls read
// it: a 256-entry up/down table by scan code, fed by every key event the
// application receives (whichever control has the focus). Auto-repeat is
// ignored; when the application loses the keyboard focus, every key is up.
// Keys typed into a dialog of the application count as keys of another
// program: they do not reach the table, and a dialog taking the focus lets
// every key up.
//
// A key that plays a started keyboard is kept from the focused control, so
// the arrows do not move a list's selection and Space does not press a
// button; a focused text box still gets its typing.
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/KeyStateSource.h"

class QKeyEvent;

namespace platform {

class Timer;
class TimerFactory;

class ApplicationKeyState : public QObject, public KeyStateSourceFactory {
 public:
  // Watches the running application's events from construction on, on the
  // program's timers: a release with no press of its auto-repeat pair behind
  // it is let up by a timer at the end of its wait.
  ApplicationKeyState();
  // The same on `timers` (a manual clock in tests).
  explicit ApplicationKeyState(TimerFactory& timers);
  // Without a timer: `now` gives monotonic microseconds, and a waiting
  // release is let up by the first read after its wait.
  explicit ApplicationKeyState(std::function<std::int64_t()> now);
  ~ApplicationKeyState() override;

  std::unique_ptr<KeyStateSource> createKeyStateSource() override;

  const KeyStateSnapshot& state() const { return state_; }
  // A key event of the main window read straight from the X server (see
  // XKeyEventTap), ahead of Qt's copy of it, which then changes nothing.
  void takeXKeyEvent(std::uint32_t keycode, bool pressed, std::uint64_t timestamp);
  // Every key up, as after a focus loss.
  void releaseAll();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Source;
  bool handleKeyEvent(QKeyEvent& event);
  void setKey(int code, bool pressed, std::uint64_t timestamp);
  void settleReleases();
  void settleDueReleases();
  void letUp(int code);
  bool anySourcePlays(int scanCode) const;
  void tellChange() const;

  // X11 sends a held key's auto-repeat as a release and a press with the same
  // timestamp. Qt flags the pair only when both are already queued, which
  // under load they need not be; so a release waits briefly for its press,
  // never longer than kRepeatPairGraceUs. A press with another timestamp ends
  // the wait at once: the key went up and is struck again.
  struct PendingRelease {
    std::uint64_t timestamp = 0;
    std::int64_t arrived = 0;
    bool waiting = false;
  };
  static constexpr std::int64_t kRepeatPairGraceUs = 3000;

  std::function<std::int64_t()> now_;
  std::unique_ptr<Timer> releaseTimer_;  // runs while a release waits
  KeyStateSnapshot state_{};
  std::array<PendingRelease, 256> pending_{};
  int pendingCount_ = 0;
  std::vector<Source*> sources_;
};

// The program's key-state sources (one table for the whole application).
// First call it once the application exists: the table watches its events.
ApplicationKeyState& applicationKeyboard();

}  // namespace platform
