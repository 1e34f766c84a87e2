// SPDX-License-Identifier: GPL-3.0-or-later
#include "InProcessWindow.h"

#include "instrument/Instrument.h"
#include "midi/MidiOutput.h"
#include "midi/SystemMidi.h"
#include "platform/ApplicationKeyState.h"
#include "platform/MouseButtonEvents.h"
#include "platform/QtTimerFactory.h"
#include "platform/SecondTicker.h"
#include "song/TimeSeededUniformSource.h"
#include "window/MainWindow.h"
#include "window/SystemFileDialogs.h"

namespace bench {

// Builds the program's objects from the bottom up: MIDI output, instrument, seconds ticker,
// window, each handed what it uses from those before. Settings and capture are pointed into the
// private folder through the environment before the output is made. The destructor undoes this in
// reverse.
InProcessWindow::InProcessWindow() : home_("tastiva-bench-window") {
  capturePath_ = home_.path() + "/capture.txt";
  // The system MIDI reads its settings and the capture variable at each open.
  qputenv("TASTIVA_MIDI_CAPTURE", QByteArray::fromStdString(capturePath_));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home_.path() + "/config"));
  output_ = std::make_unique<midi::MidiOutput>(midi::systemMidi());
  if (const auto port = output_->findOutput()) output_->open(*port);
  // Static, so it outlives each instrument that holds its address, and windows made one after
  // another share it.
  static song::TimeSeededUniformSource random;
  instrument::InstrumentServices services;
  services.output = output_.get();
  services.timers = &platform::programTimers();
  services.keys = &platform::applicationKeyboard();
  services.mouse = &platform::systemMouseButtons();
  services.random = &random;
  services.beep = [] {};
  services.tell = [](const QString&) {};
  services.dataFolder = QString::fromStdString(home_.path() + "/data/Tastiva/");
  instrument_ = std::make_unique<instrument::Instrument>(std::move(services));
  seconds_ = std::make_unique<platform::SecondTicker>(platform::programTimers());
  window::MainWindowServices windowServices;
  windowServices.dialogs = &window::systemFileDialogs();
  windowServices.seconds = seconds_.get();
  window_ = std::make_unique<window::MainWindow>(*instrument_, std::move(windowServices));
}

InProcessWindow::~InProcessWindow() {
  // The window refers to the instrument and the ticker, and the instrument to the output, so users
  // go before what they use. home_ is destroyed after this body, so the folder outlasts them all.
  window_.reset();
  seconds_.reset();
  instrument_.reset();
  output_.reset();
  qunsetenv("TASTIVA_MIDI_CAPTURE");
}

}  // namespace bench
