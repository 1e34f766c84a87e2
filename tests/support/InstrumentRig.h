// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instrument, and its main window, on virtual time: manual clock,
// recorded MIDI, injectable computer keyboard and mouse button, scripted
// file dialogs and random numbers, and a temporary data folder.
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midi/MidiOutput.h"
#include "platform/FileDialogs.h"
#include "platform/ManualClock.h"
#include "song/RandomDraws.h"
#include "support/FakeKeyboardInput.h"
#include "support/FakeMidiSystem.h"
#include "support/ManualSeconds.h"
#include "instrument/Instrument.h"
#include "window/MainWindow.h"
#include "window/KnobDrags.h"
#include "window/SongFilePrompts.h"

// Answers every dialog at once with `answer` (nothing = cancelled).
class FakeFileDialogs : public platform::FileDialogs {
 public:
  std::optional<QString> answer;
  int saves = 0;
  int opens = 0;
  QString title;
  QString folder;
  QString proposedName;
  QString filter;

  void askSaveName(const QString& t, const QString& f, const QString& proposed, const QString& flt,
                   platform::FileChoice done) override {
    ++saves;
    remember(t, f, proposed, flt);
    done(answer);
  }
  void askOpenName(const QString& t, const QString& f, const QString& proposed, const QString& flt,
                   platform::FileChoice done) override {
    ++opens;
    remember(t, f, proposed, flt);
    done(answer);
  }

 private:
  void remember(const QString& t, const QString& f, const QString& proposed, const QString& flt) {
    title = t;
    folder = f;
    proposedName = proposed;
    filter = flt;
  }
};

// Gives the numbers a test lists, then 0.5 for ever.
class ScriptedUniformSource : public song::UniformSource {
 public:
  std::deque<float> draws;
  int reseeds = 0;
  float next() override {
    if (draws.empty()) return 0.5f;
    const float r = draws.front();
    draws.pop_front();
    return r;
  }
  void reseed(float) override { ++reseeds; }
};

// The instrument alone, as the program builds it, on these fakes; its save
// and open buttons ask the fake dialogs, and its knobs are dragged, as the
// window's are.
class InstrumentRig : private instrument::InstrumentObserver {
 public:
  explicit InstrumentRig(const QString& dataFolder = {});
  virtual ~InstrumentRig();
  InstrumentRig(const InstrumentRig&) = delete;
  InstrumentRig& operator=(const InstrumentRig&) = delete;

  instrument::Instrument& instrument() { return *instrument_; }
  window::SongFilePrompts& songFiles() { return *songFiles_; }
  window::KnobDrags& knobs() { return *knobs_; }
  // What showing the window does to the instrument: its first-shown steps.
  void show();
  // Advances virtual time in steps of 1 ms.
  void advance(int milliseconds) { clock.advance(milliseconds); }

  std::vector<std::string> takeSent() {
    auto out = midi.sentBytes();
    midi.sent.clear();
    return out;
  }
  QString dataFolder() const { return dataFolder_; }

  FakeMidiSystem midi;
  midi::MidiOutput output{midi};
  platform::ManualClock clock;
  FakeKeyboard keys;
  FakeMouseButtons mouse;
  FakeFileDialogs dialogs;
  ScriptedUniformSource random;
  std::vector<QString> told;
  int beeps = 0;

 protected:
  std::unique_ptr<instrument::Instrument> instrument_;

 private:
  void songPathWanted(instrument::SongFileAction action) override { songFiles_->ask(action); }

  std::unique_ptr<window::SongFilePrompts> songFiles_;
  std::unique_ptr<window::KnobDrags> knobs_;

 private:
  QTemporaryDir temp_;
  QString dataFolder_;
};

// The instrument with its window, offscreen.
class WindowRig : public InstrumentRig {
 public:
  explicit WindowRig(const QString& donationAddress = {}, const QString& dataFolder = {});
  ~WindowRig() override;

  window::MainWindow& window() { return *window_; }
  // Shows the window, which runs its first-shown steps.
  void show() { window_->show(); }

  std::vector<QString> openedUrls;
  ManualSeconds seconds{clock};  // the clock's seconds

 private:
  std::unique_ptr<window::MainWindow> window_;
};
