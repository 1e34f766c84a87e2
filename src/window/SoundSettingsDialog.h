#pragma once
// The sound settings: where the instrument sounds (the built-in synthesizer
// or a MIDI port), the built-in synthesizer's soundfont, audio system and
// JACK connection, and one line that says what sounds now. Not modal; every
// change applies at once and is saved.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace midi {
class OutputSupervisor;
}
namespace platform {
class FileDialogs;
}

class SoundSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  SoundSettingsDialog(midi::OutputSupervisor& sound, platform::FileDialogs& dialogs, QWidget* parent);
  ~SoundSettingsDialog() override;

  QComboBox& outputList() { return *outputs_; }
  QComboBox& audioSystemList() { return *audioSystems_; }
  QCheckBox& jackAutoconnectBox() { return *jackAutoconnect_; }
  QPushButton& soundfontButton() { return *soundfontButton_; }
  QLabel& soundfontLabel() { return *soundfont_; }
  QLabel& nowPlayingLabel() { return *nowPlaying_; }
  QLabel& problemLabel() { return *problem_; }

  // Shows the outputs there are and what sounds now.
  void refresh();

 private:
  void outputChosen(int index);
  void chooseSoundfont();

  midi::OutputSupervisor& sound_;
  platform::FileDialogs& dialogs_;
  QComboBox* outputs_;
  QLabel* soundfont_;
  QPushButton* soundfontButton_;
  QComboBox* audioSystems_;
  QCheckBox* jackAutoconnect_;
  QLabel* nowPlaying_;
  QLabel* problem_;
  QLabel* capture_;
};
