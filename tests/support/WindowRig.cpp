/*
 * Builds the main window on fakes held by the rig, whose callbacks record links, beeps and
 * messages in it. The fake MIDI system is installed before the window is made and removed only
 * after it is gone.
 */
#include "support/WindowRig.h"

WindowRig::WindowRig(const QString& donationAddress, const QString& dataFolder) {
  MidiOut::setSystem(&midi);
  dataFolder_ = dataFolder.isEmpty() ? temp_.path() + "/Tastiva/" : dataFolder;
  Form2Services services;
  services.timers = &clock;
  services.keySources = &keys;
  services.mouse = &mouse;
  services.dataFolder = dataFolder_;
  services.donationAddress = donationAddress;
  services.openUrl = [this](const QString& url) { openedUrls.push_back(url); };
  services.dialogs = &dialogs;
  services.random = &random;
  services.timeOfDay = [] { return 43200.0f; };
  services.beep = [this] { ++beeps; };
  services.tell = [this](const QString& sentence) { told.push_back(sentence); };
  window_ = std::make_unique<Form2>(std::move(services));
}

WindowRig::~WindowRig() {
  // Left to the member's own destructor, the window would outlive the fake MIDI system's
  // registration.
  window_.reset();
  MidiOut::setSystem(nullptr);
}

void WindowRig::show() { window_->show(); }
