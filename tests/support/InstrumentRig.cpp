// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/InstrumentRig.h"

// Builds the instrument on the rig's fakes and, for WindowRig, a main window on that instrument.
// The services hold pointers to the rig's members, which are declared before instrument_ and so
// outlive it.
InstrumentRig::InstrumentRig(const QString& dataFolder) {
  // Opened as the program opens it, before the keyboards send their programs.
  if (const auto port = output.findOutput()) output.open(*port);
  dataFolder_ = dataFolder.isEmpty() ? temp_.path() + "/Tastiva/" : dataFolder;
  instrument::InstrumentServices services;
  services.output = &output;
  services.timers = &clock;
  services.keys = &keys;
  services.mouse = &mouse;
  services.dataFolder = dataFolder_;
  services.random = &random;
  services.timeOfDay = [] { return 43200.0f; };
  services.beep = [this] { ++beeps; };
  services.tell = [this](const QString& sentence) { told.push_back(sentence); };
  instrument_ = std::make_unique<instrument::Instrument>(std::move(services));
  songFiles_ = std::make_unique<window::SongFilePrompts>(*instrument_, dialogs);
  knobs_ = std::make_unique<window::KnobDrags>(*instrument_);
  // Comes last because songPathWanted goes through songFiles_, which must exist by then.
  instrument_->setObserver(this);
}

InstrumentRig::~InstrumentRig() = default;

// Not virtual: called through an InstrumentRig reference, this version runs even for a WindowRig,
// without showing its window.
void InstrumentRig::show() { instrument_->panel().startOnFirstEntries(); }

// The base constructor has already built the instrument that the window refers to.
WindowRig::WindowRig(const QString& donationAddress, const QString& dataFolder) : InstrumentRig(dataFolder) {
  window::MainWindowServices services;
  services.donationAddress = donationAddress;
  services.openUrl = [this](const QString& url) { openedUrls.push_back(url); };
  services.dialogs = &dialogs;
  services.timers = &clock;
  services.seconds = &seconds;
  window_ = std::make_unique<window::MainWindow>(*instrument_, std::move(services));
}

WindowRig::~WindowRig() = default;
