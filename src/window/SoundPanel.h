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

class QComboBox;
class QLineEdit;
class KnobWidget;

namespace instrument {
class Instrument;
}

class SoundPanel : public QWidget {
  Q_OBJECT
 public:
  SoundPanel(instrument::Instrument& instrument, QWidget* window);

  QComboBox& transposeList() { return *transposeList_; }
  QComboBox& instrumentList() { return *instrumentList_; }
  QLineEdit& noteLengthBox() { return *noteLengthBox_; }
  KnobWidget& knob(instrument::Knob knob) { return *knobs_[instrument::indexOf(knob)]; }

  // Shows the instrument's list choices and knob places.
  void showValues();

 private:
  void addCaption(const QString& text, double left, double width);
  void addKnob(instrument::Knob knob, const QString& tooltip);
  void addNoteLengthBox();
  void addLists();

  instrument::Instrument& instrument_;
  std::array<KnobWidget*, instrument::kKnobCount> knobs_{};
  QLineEdit* noteLengthBox_ = nullptr;
  QComboBox* transposeList_ = nullptr;
  QComboBox* instrumentList_ = nullptr;
  QRegion controlsArea_;
};
