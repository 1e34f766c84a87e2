#include "support/KeyboardTestWindow.h"

#include "platform/PropertyBag.h"

namespace keyboard {
namespace {

// Twips of the main window's layout, as logical pixels.
constexpr int px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

KeyboardTestWindow::KeyboardTestWindow(platform::TimerFactory& timers, platform::KeyStateSourceFactory& keys,
                                       platform::MouseButtonState& mouse, QWidget* parent)
    : QWidget(parent),
      lower_(std::make_unique<MIDi>("MIDi1", timers, keys, mouse)),
      upper_(std::make_unique<MIDi>("MIDi2", timers, keys, mouse)) {
  setWindowTitle(QStringLiteral("Tastiva keyboards"));
  setAutoFillBackground(true);
  QPalette bay = palette();
  bay.setColor(QPalette::Window, QColor(140, 146, 147));
  setPalette(bay);

  platform::PropertyBag lowerValues;
  lowerValues.writeProperty("KeyBoardBlock", 1, 3);
  platform::PropertyBag upperValues;
  upperValues.writeProperty("KeyBoardBlock", 2, 3);
  upperValues.writeProperty("Channel", 1, 0);
  upperValues.writeProperty("Instrument", 12, 0);
  upperValues.writeProperty("Logo", false, true);
  lower_->readProperties(lowerValues);
  upper_->readProperties(upperValues);

  upperWidget_ = new KeyboardWidget(*upper_, this);
  upperWidget_->setGeometry(px(720), px(2720) - px(2600), px(10380), px(1095));
  lowerWidget_ = new KeyboardWidget(*lower_, this);
  lowerWidget_->setGeometry(px(720), px(3840) - px(2600), px(10380), px(1095));
  resize(px(11775), px(5010) - px(2600));

  lower_->StartMIDi();
  upper_->StartMIDi();
}

KeyboardTestWindow::~KeyboardTestWindow() {
  delete lowerWidget_;
  delete upperWidget_;
  lower_->StopMIDi();
}

}  // namespace keyboard
