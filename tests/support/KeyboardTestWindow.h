#pragma once
// A plain window with the program's two keyboards, upper (MIDi2) and lower
// (MIDi1), with their stored values, started and playable: the keyboards
// alone in a real window, without the main window's panel and recorder.
#include <QWidget>
#include <memory>

#include "keyboard/KeyboardWidget.h"
#include "keyboard/MIDi.h"

namespace keyboard {

class KeyboardTestWindow : public QWidget {
 public:
  KeyboardTestWindow(platform::TimerFactory& timers, platform::KeyStateSourceFactory& keys,
                     platform::MouseButtonState& mouse, QWidget* parent = nullptr);
  ~KeyboardTestWindow() override;

  MIDi& lower() { return *lower_; }
  MIDi& upper() { return *upper_; }
  KeyboardWidget& lowerWidget() { return *lowerWidget_; }
  KeyboardWidget& upperWidget() { return *upperWidget_; }

 private:
  std::unique_ptr<MIDi> lower_;
  std::unique_ptr<MIDi> upper_;
  KeyboardWidget* lowerWidget_;
  KeyboardWidget* upperWidget_;
};

}  // namespace keyboard
