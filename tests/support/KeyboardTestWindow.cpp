// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/KeyboardTestWindow.h"

#include "platform/PropertyBag.h"

namespace keyboard {
namespace {

// Twips of the main window's layout, as logical pixels.
constexpr int px(int length) { return int(twips::toPixels(length)); }

}  // namespace

// Builds two keyboards that share one KeyRouter and one MIDI output, and puts a widget over each.
// The order counts: both keyboards get their stored values first, then their widgets, and are
// started last, when everything is in place. The lower one is set to the main block of the
// computer keyboard and the upper one to the keypad.
KeyboardTestWindow::KeyboardTestWindow(midi::MidiOutput& output, platform::TimerFactory& timers,
                                       platform::ComputerKeys& keys, platform::MouseButtonEvents& mouse,
                                       QWidget* parent)
    : QWidget(parent),
      keys_(keys),
      lower_(std::make_unique<PianoKeyboard>("lower", timers, keys_, mouse)),
      upper_(std::make_unique<PianoKeyboard>("upper", timers, keys_, mouse)),
      lowerSound_(*lower_, output),
      upperSound_(*upper_, output) {
  setWindowTitle(QStringLiteral("Tastiva keyboards"));
  setAutoFillBackground(true);
  QPalette bay = palette();
  bay.setColor(QPalette::Window, QColor(140, 146, 147));
  setPalette(bay);

  platform::PropertyBag lowerValues;
  lowerValues.setValue("ComputerKeyBlock", int(ComputerKeyBlock::Main), int(ComputerKeyBlock::Both));
  platform::PropertyBag upperValues;
  upperValues.setValue("ComputerKeyBlock", int(ComputerKeyBlock::Keypad), int(ComputerKeyBlock::Both));
  upperValues.setValue("Channel", 1, 0);
  upperValues.setValue("Instrument", 12, 0);
  upperValues.setValue("ShowKeyNames", false, true);
  lower_->loadProperties(lowerValues);
  upper_->loadProperties(upperValues);

  upperWidget_ = new window::KeyboardWidget(*upper_, this);
  // Heights are taken from a layout whose first 2600 twips are left out here: the upper keyboard
  // starts at 120 and the lower at 1240, which leaves 25 twips between them.
  upperWidget_->setGeometry(px(720), px(2720) - px(2600), px(10380), px(1095));
  lowerWidget_ = new window::KeyboardWidget(*lower_, this);
  lowerWidget_->setGeometry(px(720), px(3840) - px(2600), px(10380), px(1095));
  resize(px(11775), px(5010) - px(2600));

  lower_->start();
  upper_->start();
}

KeyboardTestWindow::~KeyboardTestWindow() {
  // The widgets refer to the keyboards, and Qt would delete them as children only after the
  // members are gone, so they go first.
  delete lowerWidget_;
  delete upperWidget_;
  lower_->stop();
}

}  // namespace keyboard
