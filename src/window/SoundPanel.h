// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound panel: the octave and volume knobs, the note-length box and the
// key and instrument lists, with their captions. It shows the instrument's
// panel values and hands every change the user makes to the instrument.
//
// It lies over the whole window, so its controls keep the window's own
// places; a mask limits it to them and leaves the rest to the window.
#include <QWidget>
#include <array>

#include "instrument/Controls.h"
#include "platform/Settings.h"
#include "window/KnobDrags.h"
#include "window/ListBox.h"

class QLineEdit;

namespace instrument {
class Instrument;
}

namespace window {

class KnobWidget;
class WindowLabel;

class SoundPanel : public QWidget {
  Q_OBJECT
 public:
  SoundPanel(instrument::Instrument& instrument, QWidget* window);

  ListBox& transposeList() { return *transposeList_; }
  ListBox& instrumentList() { return *instrumentList_; }
  QLineEdit& noteLengthBox() { return *noteLengthBox_; }
  KnobWidget& knob(instrument::Knob knob) { return *knobs_[instrument::indexOf(knob)]; }

  // The look of its captions and boxes.
  void setContrast(platform::Contrast contrast);

  // Shows the instrument's list choices and knob places.
  void showValues();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  enum Caption { NoteLengthCaption, KeyCaption, InstrumentCaption, kCaptionCount };
  WindowLabel* addCaption(double left, double width, double roomLeft, double roomWidth);
  void addKnob(instrument::Knob knob);
  void addNoteLengthBox();
  void addLists();
  void retranslate();

  instrument::Instrument& instrument_;
  KnobDrags knobDrags_;
  std::array<KnobWidget*, instrument::kKnobCount> knobs_{};
  std::array<WindowLabel*, kCaptionCount> captions_{};
  QLineEdit* noteLengthBox_ = nullptr;
  ListBox* transposeList_ = nullptr;
  ListBox* instrumentList_ = nullptr;
  QRegion controlsArea_;
  platform::Contrast contrast_ = platform::Contrast::Normal;
};

}  // namespace window
