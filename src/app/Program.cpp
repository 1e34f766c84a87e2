// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Program.h"

#include <QApplication>
#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

#include "app/FirstFrame.h"
#include "app/ProgramEnding.h"
#include "app/Sentences.h"
#include "instrument/Instrument.h"
#include "midi/JackOwnPorts.h"
#include "midi/MidiInput.h"
#include "midi/OutputSupervisor.h"
#include "midi/SystemMidi.h"
#include "midi/TogetherPeers.h"
#include "platform/ApplicationKeyState.h"
#include "platform/BackgroundWork.h"
#include "platform/MouseButtonEvents.h"
#include "platform/QtTimerFactory.h"
#include "platform/TerminationSignals.h"
#include "platform/XKeyEventTap.h"
#include "window/MainWindow.h"
#include "window/SoundWording.h"
#include "window/SystemFileDialogs.h"

Program::Program()
    : seconds_(platform::programTimers()),
      output_(midi::systemMidi()),
      peerCopy_([](const unsigned char* bytes, std::size_t size) { midi::jackOwnPorts().send(bytes, size); }) {
  // The window shows while the synthesizer's soundfont loads.
  midi::systemMidi().setSynthLoadsInBackground(true);
  // While playing together, what plays goes to the other machine too.
  output_.setCopy([this](const midi::Message& message) { peerCopy_.copy(message); });
  // Opened once, before the keyboards send their programs; when nothing
  // answers it stays closed until the supervisor finds an output again.
  if (const auto port = output_.findOutput()) output_.open(*port);

  instrument::InstrumentServices services;
  services.output = &output_;
  services.timers = &platform::programTimers();
  services.keys = &platform::applicationKeyboard();
  services.mouse = &platform::systemMouseButtons();
  services.random = &random_;
  services.beep = [] { QApplication::beep(); };
  services.tell = tellInPassing;
  services.dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tastiva/";
  instrument_ = std::make_unique<instrument::Instrument>(std::move(services));
  instrument_->setSplitNote(settings_.splitNote());
  instrument_->setInputOptions(
      {settings_.inputVelocity(), settings_.inputNoteLength(), settings_.splitControllers()});

  input_ = std::make_unique<midi::MidiInput>([this](const std::vector<midi::InputEvent>& batch) {
    // While playing together, Tastiva:midi_in brings the other machine's
    // playing: a source of its own, whose notes are not copied back to it.
    if (!peerCopy_.linked()) return instrument_->playIncoming(batch);
    std::vector<midi::InputEvent> run;
    bool runFromPeer = false;
    const auto playRun = [&] {
      if (run.empty()) return;
      std::optional<midi::PeerCopy::FromPeer> fromPeer;
      if (runFromPeer) fromPeer.emplace(peerCopy_);
      instrument_->playIncoming(run);
      run.clear();
    };
    for (midi::InputEvent e : batch) {
      const bool fromPeer = e.source == midi::InputSource::OwnJackPort;
      if (fromPeer) e.source = midi::InputSource::Peer;
      if (fromPeer != runFromPeer) playRun();
      runFromPeer = fromPeer;
      run.push_back(e);
    }
    playRun();
  });

  midi::OutputSupervisor::Services soundServices;
  soundServices.output = &output_;
  soundServices.system = &midi::systemMidi();
  soundServices.timers = &platform::programTimers();
  soundServices.work = &platform::threadWork();
  soundServices.reopened = [this] { instrument_->outputReopened(); };
  soundServices.fellBack = [this](midi::OutputSupervisor::FallBack why) {
    soundNote_.tell(window::SoundWording::fellBack(why, supervisor_->playing()));
  };
  soundServices.connectInput = [this](const std::string& source) { return input_->open(source); };
  soundServices.sourceGone = [this] { input_->sourceGone(midi::InputSource::ChosenSource); };
  supervisor_ = std::make_unique<midi::OutputSupervisor>(std::move(soundServices));
  // Opened off the window's thread: a JACK server may keep it waiting.
  supervisor_->connectInput(settings_.midiInput());
  supervisor_->start();
  seconds_.addListener([this](QTime) { supervisor_->secondPassed(); });  // before the window's clock

  window::MainWindowServices windowServices;
  windowServices.donationAddress = settings_.donationAddress();
  windowServices.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
  windowServices.soundfontInUse = [] { return QString::fromStdString(midi::systemMidi().builtInSynth().soundfont()); };
  windowServices.closing = [this] {
    ProgramEnding::begin();
    output_.silenceAndClose();  // what still sounds, on either keyboard, ends as the window closes
  };
  windowServices.sound = supervisor_.get();
  windowServices.settings = &settings_;
  windowServices.seconds = &seconds_;
  windowServices.dialogs = &window::systemFileDialogs();
  windowServices.midiInputAvailable = [this] { return input_->available(); };

  // The peers' thread tells the window's thread; nothing is told once the window is gone.
  auto onWindowThread = [this](std::function<void()> work) {
    return [this, work = std::move(work)] { QMetaObject::invokeMethod(window_.get(), work, Qt::QueuedConnection); };
  };
  midi::TogetherPeers::Events togetherEvents;
  togetherEvents.joined = onWindowThread([this] {
    peerCopy_.setLinked(true);
    instrument_->outputReopened();  // the other machine hears the instruments chosen
  });
  togetherEvents.gone = onWindowThread([this] {
    instrument_->playIncoming({midi::InputEvent::gone(midi::InputSource::Peer)});
    peerCopy_.setLinked(false);
  });
  together_ = std::make_unique<midi::TogetherPeers>(peerGraph_, settings_.togetherPeer(), std::move(togetherEvents));
  windowServices.together = together_.get();
  window_ = std::make_unique<window::MainWindow>(*instrument_, std::move(windowServices));
  together_->start();
  endOnSignals_ = ProgramEnding::closeOnSignals(*window_);
}

Program::~Program() = default;

int Program::run(const std::optional<QString>& song) {
  window_->show();
  // Keys straight from the X server, a thread's wake-up sooner than Qt's copy.
  keyTap_ = platform::applicationKeyboard().readFromXServer(window_->winId());
  if (song) openOnceDrawn(*window_, *song);
  const int exitCode = QApplication::exec();
  // The window's closing ended what sounded; whatever else ended the
  // event loop, nothing is left sounding either.
  output_.silenceAndClose();
  // Other programs see the own ports leave now, not when the server notices the process gone.
  midi::jackOwnPorts().close();
  return exitCode;
}
