#include "InProcessWindow.h"

#include "midi/MidiOut.h"
#include "platform/ApplicationKeyState.h"
#include "platform/FileDialogs.h"
#include "platform/MouseButtonState.h"
#include "platform/QtTimerFactory.h"
#include "platform/midi/SystemMidi.h"
#include "song/TimeSeededUniformSource.h"
#include "window/Form2.h"

namespace bench {

InProcessWindow::InProcessWindow() : home_("tastiva-bench-window") {
  capturePath_ = home_.path() + "/capture.txt";
  // The system MIDI reads its settings and the capture variable at each open.
  qputenv("TASTIVA_MIDI_CAPTURE", QByteArray::fromStdString(capturePath_));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home_.path() + "/config"));
  MidiOut::setSystem(&platform::systemMidi());
  static song::TimeSeededUniformSource random;
  Form2Services services;
  services.timers = &platform::programTimers();
  services.keySources = &platform::applicationKeyboard();
  services.mouse = &platform::systemMouseButtons();
  services.dialogs = &platform::systemFileDialogs();
  services.random = &random;
  services.beep = [] {};
  services.tell = [](const QString&) {};
  services.dataFolder = QString::fromStdString(home_.path() + "/data/Tastiva/");
  window_ = std::make_unique<Form2>(std::move(services));
}

InProcessWindow::~InProcessWindow() {
  window_.reset();
  MidiOut::setSystem(nullptr);
  qunsetenv("TASTIVA_MIDI_CAPTURE");
}

}  // namespace bench
