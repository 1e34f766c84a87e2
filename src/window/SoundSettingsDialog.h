// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound settings: where the instrument sounds (the built-in synthesizer,
// Tastiva's own port for other programs, or a MIDI port), the built-in
// synthesizer's soundfont, audio system and JACK connection, and one line
// that says what sounds now. Not modal; every change applies at once and is
// saved.
#include <QDialog>
#include <functional>
#include <optional>

#include "instrument/IncomingMidi.h"
#include "platform/Settings.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLayout;
class QPushButton;
class QSpinBox;

namespace midi {
class OutputSupervisor;
}
namespace platform {
class FileDialogs;
}

namespace window {

// The MIDI input's part of the settings; without it the dialog has none.
struct InputSettings {
  std::function<bool()> available;  // whether any MIDI system took the input port
  std::function<std::optional<int>()> splitNote;
  std::function<void(std::optional<int>)> setSplitNote;  // applies and saves it
  // How incoming notes and pedals play (velocity, note length, pedals with a split).
  std::function<instrument::InputOptions()> options;
  std::function<void(const instrument::InputOptions&)> setOptions;  // applies and saves them
};

class SoundSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  // The choices made here are kept in `choices` before `sound` applies them.
  SoundSettingsDialog(midi::OutputSupervisor& sound, platform::Settings choices, platform::FileDialogs& dialogs,
                      QWidget* parent, InputSettings input = {});
  ~SoundSettingsDialog() override;

  QComboBox& outputList() { return *outputs_; }
  QComboBox& audioSystemList() { return *audioSystems_; }
  QCheckBox& jackAutoconnectBox() { return *jackAutoconnect_; }
  QPushButton& soundfontButton() { return *soundfontButton_; }
  QLabel& soundfontLabel() { return *soundfont_; }
  QLabel& nowPlayingLabel() { return *nowPlaying_; }
  QLabel& problemLabel() { return *problem_; }
  QComboBox& inputList() { return *inputs_; }
  QCheckBox& splitBox() { return *split_; }
  QSpinBox& splitNoteBox() { return *splitNote_; }
  QComboBox& velocityList() { return *velocity_; }
  QComboBox& noteLengthList() { return *noteLength_; }
  QComboBox& splitControllersList() { return *splitControllers_; }

  // Shows the outputs there are and what sounds now.
  void refresh();

 protected:
  // While it shows, the ports and sources are looked at every second.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void addInputSettings(QLayout* layout);
  void addInputOptions(QFormLayout* form);
  void refreshInputs();
  void outputChosen(int index);
  void chooseSoundfont();

  midi::OutputSupervisor& sound_;
  const platform::Settings choices_;
  platform::FileDialogs& dialogs_;
  QComboBox* outputs_;
  QLabel* soundfont_;
  QPushButton* soundfontButton_;
  QComboBox* audioSystems_;
  QCheckBox* jackAutoconnect_;
  QLabel* nowPlaying_;
  QLabel* problem_;
  QLabel* capture_;
  InputSettings input_;
  QComboBox* inputs_ = nullptr;
  QCheckBox* split_ = nullptr;
  QSpinBox* splitNote_ = nullptr;
  QComboBox* velocity_ = nullptr;
  QComboBox* noteLength_ = nullptr;
  QComboBox* splitControllers_ = nullptr;
  QLabel* noInput_ = nullptr;
};

}  // namespace window
