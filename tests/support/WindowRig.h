#pragma once
// The main window on virtual time: manual clock, recorded MIDI, injectable
// computer keyboard and mouse button, scripted file dialogs and random
// numbers, and a temporary data folder.
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "midi/MidiOut.h"
#include "platform/FileDialogs.h"
#include "platform/ManualClock.h"
#include "song/RandomDraws.h"
#include "support/FakeKeyboardInput.h"
#include "support/FakeMidiSystem.h"
#include "window/Form2.h"

// Answers every dialog at once with `answer` (nothing = cancelled).
class FakeFileDialogs : public platform::FileDialogs {
 public:
  std::optional<QString> answer;
  int saves = 0;
  int opens = 0;
  QString folder;
  QString proposedName;
  QString filter;

  void askSaveName(QWidget*, const QString& f, const QString& proposed, const QString& flt,
                   platform::FileChoice done) override {
    ++saves;
    remember(f, proposed, flt);
    done(answer);
  }
  void askOpenName(QWidget*, const QString& f, const QString& proposed, const QString& flt,
                   platform::FileChoice done) override {
    ++opens;
    remember(f, proposed, flt);
    done(answer);
  }

 private:
  void remember(const QString& f, const QString& proposed, const QString& flt) {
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

class WindowRig {
 public:
  explicit WindowRig(const QString& donationAddress = {}, const QString& dataFolder = {});
  ~WindowRig();
  WindowRig(const WindowRig&) = delete;
  WindowRig& operator=(const WindowRig&) = delete;

  Form2& window() { return *window_; }
  // Shows the window, which runs its first-shown steps.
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
  platform::ManualClock clock;
  FakeKeyboard keys;
  FakeMouseButtons mouse;
  FakeFileDialogs dialogs;
  ScriptedUniformSource random;
  std::vector<QString> told;
  std::vector<QString> openedUrls;
  int beeps = 0;

 private:
  QTemporaryDir temp_;
  QString dataFolder_;
  std::unique_ptr<Form2> window_;
};
