// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plain window with the program's two keyboards, upper and lower, with
// their stored values, started and playable: the keyboards
// alone in a real window, without the main window's panel and recorder.
#include <QWidget>
#include <memory>

#include "window/keyboard/KeyboardWidget.h"
#include "instrument/KeyboardToOutput.h"
#include "keyboard/KeyRouter.h"
#include "keyboard/PianoKeyboard.h"
#include "midi/MidiOutput.h"

namespace keyboard {

class KeyboardTestWindow : public QWidget {
 public:
  KeyboardTestWindow(midi::MidiOutput& output, platform::TimerFactory& timers,
                     platform::ComputerKeys& keys, platform::MouseButtonEvents& mouse,
                     QWidget* parent = nullptr);
  ~KeyboardTestWindow() override;

  PianoKeyboard& lower() { return *lower_; }
  PianoKeyboard& upper() { return *upper_; }
  window::KeyboardWidget& lowerWidget() { return *lowerWidget_; }
  window::KeyboardWidget& upperWidget() { return *upperWidget_; }

 private:
  KeyRouter keys_;
  std::unique_ptr<PianoKeyboard> lower_;
  std::unique_ptr<PianoKeyboard> upper_;
  instrument::KeyboardToOutput lowerSound_;
  instrument::KeyboardToOutput upperSound_;
  window::KeyboardWidget* lowerWidget_;
  window::KeyboardWidget* upperWidget_;
};

}  // namespace keyboard
