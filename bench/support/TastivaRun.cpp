// SPDX-License-Identifier: GPL-3.0-or-later
#include "TastivaRun.h"

#include <cmath>
#include <stdexcept>
#include <thread>

#include "CaptureFile.h"
#include "keyboard/KeyGeometry.h"
#include "window/ButtonPlaces.h"
#include "common/Twips.h"

namespace bench {
namespace {

// Runs the measured program in a temporary home and works out where to click in its window. Places
// are kept in twips and become whole pixels only at the end, so rounding happens once. start()
// launches the process, waits for its window and, when capturing, for its start-up MIDI to settle;
// clicks come after that, and stop() or the destructor ends the process.
WindowPoint centreOf(double left, double top, double width, double height) {
  return {int(std::lround(twips::toPixels(left + width / 2))), int(std::lround(twips::toPixels(top + height / 2)))};
}

}  // namespace

WindowPoint buttonCentre(instrument::Button button) {
  const window::ButtonPlace& p = window::kButtonPlaces[instrument::indexOf(button)];
  return centreOf(p.left, p.top, p.width, p.height);
}

WindowPoint songNameOkCentre() {
  // The panel at 3960, 1680; its OK button at 1200, 1320 in it, 855 x 375.
  return centreOf(3960 + 1200, 1680 + 1320, 855, 375);
}

WindowPoint keyPoint(bool lower, int key) {
  // The keyboards at 720, 3840 (lower) and 720, 2720 (upper).
  const double left = 720, top = lower ? 3840 : 2720;
  // The rectangle is relative to its keyboard, so the keyboard's own corner is added before the
  // change to pixels.
  const keyboard::TwipsRect r = keyboard::keyRect(key);
  // White keys below the black ones; black keys in their middle.
  const double y = keyboard::isBlackKey(key) ? r.top + r.height / 2.0 : r.top + r.height * 0.8;
  return {int(std::lround(twips::toPixels(left + r.left + r.width / 2.0))),
          int(std::lround(twips::toPixels(top + y)))};
}

TastivaRun::TastivaRun(XSession& x, std::string program, bool capture)
    : x_(x), program_(std::move(program)), capture_(capture), home_("tastiva-bench") {
  dataFolder_ = home_.path() + "/data/Tastiva/";
  // These folders are the ones start() names in the XDG variables, so they must exist before the
  // program runs.
  makeFolders(dataFolder_);
  makeFolders(home_.path() + "/config");
  makeFolders(home_.path() + "/run");
  // Stays empty without capture; start() then removes the variable from the child's environment,
  // even if the caller has it set.
  if (capture_) capturePath_ = home_.path() + "/capture.txt";
}

TastivaRun::~TastivaRun() { stop(); }

void TastivaRun::start(std::chrono::milliseconds timeout) {
  ChildProgram::Environment env{
      {"XDG_CONFIG_HOME", home_.path() + "/config"},
      {"XDG_DATA_HOME", home_.path() + "/data"},
      {"XDG_RUNTIME_DIR", home_.path() + "/run"},
      {"QT_QPA_PLATFORM", std::string("xcb")},
      {"TASTIVA_MIDI_CAPTURE", capture_ ? std::optional<std::string>(capturePath_) : std::nullopt},
      // English whatever the caller's locale, so that what it says can be
      // read (setVariable for another language).
      {"LC_ALL", std::string("C.UTF-8")},
      {"LANG", std::string("C.UTF-8")},
      {"LANGUAGE", std::nullopt},
  };
  // Applied last, so a variable set by the caller replaces the default above.
  for (const auto& [name, value] : extraVariables_) env[name] = value;
  // Watching begins before the launch, so that a window mapped very early is not missed.
  x_.watchMaps();
  process_ = std::make_unique<ChildProgram>(program_, arguments_, env, outputPath());
  std::int64_t mappedAt = 0;
  window_ = x_.waitForMappedWindow(process_->pid(), timeout, &mappedAt);
  if (!window_.id)
    throw std::runtime_error("the program showed no window; its output:\n" + readWholeFile(outputPath()));
  // Microseconds to milliseconds: a window mapped 412,500 after the start gives 412.5.
  startupMs_ = double(mappedAt - process_->startedAt()) / 1000.0;
  x_.focus(window_);
  if (!capture_) return;
  // Start-up is over once its program changes are out and the output is quiet.
  const std::int64_t end = nowMicroseconds() + std::int64_t(timeout.count()) * 1000;
  std::size_t seen = 0;
  std::int64_t quietSince = nowMicroseconds();
  while (nowMicroseconds() < end) {
    const std::size_t now = readCapture(capturePath_).size();
    // Each new message restarts the 300 ms of quiet. Quiet counts only once something has arrived,
    // so a program that sends nothing runs to the deadline and throws.
    if (now != seen) {
      seen = now;
      quietSince = nowMicroseconds();
    } else if (seen > 0 && nowMicroseconds() - quietSince > 300'000) {
      startupMessages_ = seen;
      return;
    }
    // Polling every 20 ms means the settled state is noticed slightly after the 300 ms are over.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("the program sent no start-up MIDI messages to " + capturePath_);
}

void TastivaRun::soundThroughJack(const std::string& soundfont) {
  makeFolders(configFolder() + "/Tastiva");
  writeWholeFile(configFolder() + "/Tastiva/Tastiva.conf",
                 "[synth]\naudio=jack\njack-autoconnect=false\nsoundfont=" + soundfont + "\n");
}

// Points are relative to the window and are turned into screen positions here, so start() must
// have found the window first.
void TastivaRun::click(WindowPoint p) { x_.click(screenX(p), screenY(p)); }

void TastivaRun::stop() {
  // No process exists before start(), and the destructor comes through here too.
  if (process_) process_->stop();
}

}  // namespace bench
