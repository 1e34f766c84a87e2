// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SoundSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <vector>

#include "midi/FluidSynthGlue.h"
#include "midi/OutputSupervisor.h"
#include "midi/OwnPortOutput.h"
#include "platform/FileDialogs.h"
#include "platform/Settings.h"
#include "window/SoundWording.h"

namespace window {

namespace {

// The output list's entries carry the port name (the own port: kOwnPortChoice); the built-in synthesizer none.
constexpr int kPortRole = Qt::UserRole;

// Tells just two cases apart: any system other than ALSA is shown as JACK, so a new kind of port
// needs its own case here.
QString systemName(midi::MidiPortSystem system) {
  return system == midi::MidiPortSystem::Alsa ? QStringLiteral("ALSA") : QStringLiteral("JACK");
}

}  // namespace

// Builds the controls once; refresh() fills in what can change, now and whenever the supervisor
// reports a change. A choice by the user goes two ways, into the settings to be kept and to the
// supervisor to take effect.
SoundSettingsDialog::SoundSettingsDialog(midi::OutputSupervisor& sound, platform::Settings choices,
                                         platform::FileDialogs& dialogs, QWidget* parent, InputSettings input)
    : QDialog(parent), sound_(sound), choices_(std::move(choices)), dialogs_(dialogs), input_(std::move(input)) {
  setObjectName("soundSettings");
  setWindowTitle(tr("Sound settings"));
  // The other windows stay usable while this dialog is open.
  setModal(false);

  outputs_ = new QComboBox(this);
  outputs_->setObjectName("outputList");
  outputs_->setMinimumContentsLength(32);
  // activated is raised only by the user's choice, so refresh() can clear, refill and select in
  // this list without choosing an output.
  connect(outputs_, &QComboBox::activated, this, &SoundSettingsDialog::outputChosen);
  capture_ = new QLabel(this);
  capture_->setObjectName("captureLine");

  soundfont_ = new QLabel(this);
  soundfont_->setObjectName("soundfontLabel");
  soundfont_->setWordWrap(true);
  soundfontButton_ = new QPushButton(tr("Choose…"), this);
  soundfontButton_->setObjectName("soundfontButton");
  connect(soundfontButton_, &QPushButton::clicked, this, &SoundSettingsDialog::chooseSoundfont);
  audioSystems_ = new QComboBox(this);
  audioSystems_->setObjectName("audioSystemList");
  // The second argument is the name that is stored and handed to the supervisor. It must stay
  // untranslated, while the text shown may change with the language.
  audioSystems_->addItem(tr("Automatic"), QStringLiteral("auto"));
  audioSystems_->addItem(QStringLiteral("PulseAudio"), QStringLiteral("pulseaudio"));
  audioSystems_->addItem(QStringLiteral("JACK"), QStringLiteral("jack"));
  audioSystems_->addItem(QStringLiteral("ALSA"), QStringLiteral("alsa"));
  connect(audioSystems_, &QComboBox::activated, this,
          [this](int index) {
            const QString name = audioSystems_->itemData(index).toString();
            choices_.setAudioSystem(name);
            sound_.chooseAudioSystem(name);
          });
  jackAutoconnect_ = new QCheckBox(tr("With JACK, connect to the playback ports"), this);
  jackAutoconnect_->setObjectName("jackAutoconnectBox");
  // Unlike activated, toggled also fires when code sets the box, which is why refresh() blocks its
  // signals.
  connect(jackAutoconnect_, &QCheckBox::toggled, this, [this](bool on) {
    choices_.setJackAutoconnect(on);
    sound_.chooseJackAutoconnect(on);
  });

  nowPlaying_ = new QLabel(this);
  nowPlaying_->setObjectName("nowPlaying");
  problem_ = new QLabel(this);
  problem_->setObjectName("problem");
  problem_->setWordWrap(true);
  problem_->setStyleSheet("color: rgb(170,0,0);");

  auto* soundfontRow = new QHBoxLayout;
  soundfontRow->addWidget(soundfont_, 1);
  soundfontRow->addWidget(soundfontButton_);
  auto* synthBox = new QGroupBox(tr("Built-in synthesizer"), this);
  auto* synthForm = new QFormLayout(synthBox);
  synthForm->addRow(tr("Soundfont:"), soundfontRow);
  synthForm->addRow(tr("Audio system:"), audioSystems_);
  synthForm->addRow(jackAutoconnect_);

  auto* form = new QFormLayout;
  form->addRow(tr("Output:"), outputs_);
  form->addRow(capture_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // The Close button has the reject role, so pressing it arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(synthBox);
  // Tests whether the function was supplied, not what it answers. Without it the input controls
  // are not built, and refresh() leaves them out by testing inputs_.
  if (input_.available) addInputSettings(layout);
  auto* nowForm = new QFormLayout;
  nowForm->addRow(tr("Now playing through:"), nowPlaying_);
  layout->addLayout(nowForm);
  layout->addWidget(problem_);
  layout->addWidget(buttons);

  // The listener holds a bare pointer to this dialog, so the destructor has to take it back.
  sound_.setChangeListener([this] { refresh(); });
  // Comes last because it writes to nearly all the controls built above.
  refresh();
}

SoundSettingsDialog::~SoundSettingsDialog() {
  // An empty listener replaces the one holding this dialog, which the supervisor would otherwise
  // call after the dialog is gone.
  sound_.setChangeListener({});
  // Needed besides hideEvent(): if the dialog is destroyed while visible, the base class hides it
  // when this class's override can no longer be reached.
  sound_.setLookingClosely(false);
}

void SoundSettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The closer looking lasts as long as the dialog is visible; hideEvent() ends it. The call after
  // it looks at once, when the dialog comes up.
  sound_.setLookingClosely(true);
  sound_.lookNow();
}

void SoundSettingsDialog::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  sound_.setLookingClosely(false);
}

// Brings the controls in line with the supervisor and the settings without making a choice itself.
// It may run at any time while the dialog exists, also with a list open, so it changes the output
// list's entries only where needed.
void SoundSettingsDialog::refresh() {
  const std::string& chosen = sound_.chosenPort();
  // The entries as they should be: (text, port name).
  std::vector<std::pair<QString, QString>> entries{
      {tr("Built-in synthesizer"), QString()},
      {SoundWording::ownPortName(), QString::fromLatin1(midi::kOwnPortChoice)}};
  // The built-in synthesizer (an empty name) and the own port have fixed entries, so neither can
  // count as missing.
  bool chosenListed = chosen.empty() || chosen == midi::kOwnPortChoice;
  for (const midi::MidiPort& port : sound_.ports()) {
    const QString name = QString::fromStdString(port.name);
    entries.emplace_back(QStringLiteral("%1 (%2)").arg(name, systemName(port.system)), name);
    chosenListed = chosenListed || port.name == chosen;
  }
  // A chosen port that is gone keeps an entry, so the list still shows the choice and not the
  // built-in synthesizer. A missing "X" appears as "X (not present)" but carries plain "X", so
  // choosing it again asks for the right name.
  if (!chosenListed)
    entries.emplace_back(tr("%1 (not present)").arg(QString::fromStdString(chosen)), QString::fromStdString(chosen));
  // Rebuilt only when it changed, so an open list stays open.
  bool same = outputs_->count() == int(entries.size());
  // Runs only when the counts agree, which keeps the index within both lists, and stops at the
  // first difference. Text and port name must both match.
  for (int i = 0; same && i < outputs_->count(); ++i)
    same = outputs_->itemText(i) == entries[std::size_t(i)].first &&
           outputs_->itemData(i, kPortRole).toString() == entries[std::size_t(i)].second;
  if (!same) {
    outputs_->clear();
    for (const auto& [text, port] : entries) outputs_->addItem(text, port);
  }
  // findData gives -1 when nothing matches; the max turns that into row 0, the built-in
  // synthesizer.
  outputs_->setCurrentIndex(std::max(0, outputs_->findData(QString::fromStdString(chosen), kPortRole)));

  const platform::Settings& settings = choices_;
  // The soundfont that plays, else the one chosen.
  const midi::OutputSupervisor::Playing playing = sound_.playing();
  const QString inUse = QString::fromStdString(playing.output.soundfont);
  const QString soundfont = inUse.isEmpty() ? settings.soundfont() : inUse;
  soundfont_->setText(soundfont.isEmpty() ? tr("the system's General MIDI soundfont") : soundfont);
  // Only sets a message and never clears one, so a refusal stays readable through later refreshes.
  // Choosing an output or a soundfont clears it.
  if (!playing.output.refusedSoundfont.empty())
    problem_->setText(SoundWording::soundfontRefused(QString::fromStdString(playing.output.refusedSoundfont)));
  // A stored name that is not in the list shows as Automatic; the setting itself is not changed.
  audioSystems_->setCurrentIndex(std::max(0, audioSystems_->findData(settings.audioSystem())));
  // Setting the box would raise toggled, which would store the value and pass it to the supervisor
  // again. The block lasts to the end of this function and covers only this box.
  const QSignalBlocker quiet(jackAutoconnect_);
  jackAutoconnect_->setChecked(settings.jackAutoconnect());

  // While there is a capture path, the output, soundfont and audio system cannot be changed here.
  // The input controls are not affected.
  const bool captured = !sound_.capturePath().empty();
  capture_->setVisible(captured);
  capture_->setText(tr("Capture file: %1").arg(QString::fromStdString(sound_.capturePath())));
  for (QWidget* control : std::initializer_list<QWidget*>{outputs_, soundfontButton_, audioSystems_, jackAutoconnect_})
    control->setEnabled(!captured);
  nowPlaying_->setText(SoundWording::nowPlaying(playing));
  if (inputs_) refreshInputs();
}

void SoundSettingsDialog::addInputSettings(QLayout* layout) {
  auto* box = new QGroupBox(tr("MIDI input"), this);
  auto* form = new QFormLayout(box);
  inputs_ = new QComboBox(box);
  inputs_->setObjectName("inputList");
  connect(inputs_, &QComboBox::activated, this,
          [this](int index) {
            // The entry "None" carries an empty string, which is the name for no source.
            const std::string source = inputs_->itemData(index).toString().toStdString();
            choices_.setMidiInput(source);
            sound_.chooseSource(source);
          });
  form->addRow(tr("Play from:"), inputs_);
  split_ = new QCheckBox(tr("Split at note"), box);
  split_->setObjectName("splitBox");
  splitNote_ = new QSpinBox(box);
  splitNote_->setObjectName("splitNoteBox");
  // The range of MIDI note numbers.
  splitNote_->setRange(0, 127);
  // Without a split the box starts at 60. The value and the tick are set before the connections
  // below, so opening the dialog does not report a change of the split.
  splitNote_->setValue(input_.splitNote && input_.splitNote() ? *input_.splitNote() : 60);
  split_->setChecked(input_.splitNote && input_.splitNote().has_value());
  splitNote_->setEnabled(split_->isChecked());
  // Reports the note only while the box is ticked: ticked with 60 gives 60, unticked gives no
  // value. The number box keeps its number meanwhile, so ticking again brings the same split back.
  // It uses splitControllers_, which addInputOptions() creates further down, before the user can
  // reach either control.
  auto apply = [this] {
    splitNote_->setEnabled(split_->isChecked());
    splitControllers_->setEnabled(split_->isChecked());
    const std::optional<int> note = split_->isChecked() ? std::optional<int>(splitNote_->value()) : std::nullopt;
    if (input_.setSplitNote) input_.setSplitNote(note);
  };
  connect(split_, &QCheckBox::toggled, this, apply);
  connect(splitNote_, &QSpinBox::valueChanged, this, apply);
  auto* splitRow = new QHBoxLayout;
  splitRow->addWidget(split_);
  splitRow->addWidget(splitNote_);
  splitRow->addStretch();
  form->addRow(splitRow);
  addInputOptions(form);
  // Could not be done along with the note box above, as this list is created only by
  // addInputOptions().
  splitControllers_->setEnabled(split_->isChecked());
  noInput_ = new QLabel(tr("No MIDI input available"), box);
  noInput_->setObjectName("noInput");
  form->addRow(noInput_);
  layout->addWidget(box);
}

// The lists' indices are cast straight to the settings' enums and back, so the entries must keep
// the enums' order and have no gaps. Adding or moving an entry on one side alone would select the
// wrong option.
void SoundSettingsDialog::addInputOptions(QFormLayout* form) {
  using platform::InputNoteLength;
  using platform::InputVelocity;
  using platform::SplitControllers;
  // Without a function to ask, the lists start from a default-made set of options.
  const instrument::InputOptions now = input_.options ? input_.options() : instrument::InputOptions{};
  auto list = [&](const char* name, std::initializer_list<QString> entries, int current) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    for (const QString& entry : entries) box->addItem(entry);
    box->setCurrentIndex(current);
    connect(box, &QComboBox::activated, this, [this] {
      if (!input_.setOptions) return;
      // The options are handed over as one set, so a change in one list sends the current choice
      // of all three. The lists all exist by then, because the user cannot choose before the
      // dialog is built.
      input_.setOptions({InputVelocity(velocity_->currentIndex()), InputNoteLength(noteLength_->currentIndex()),
                         SplitControllers(splitControllers_->currentIndex())});
    });
    return box;
  };
  // In the order of the settings' values.
  velocity_ = list("velocityList", {tr("As played"), tr("The volume knob's")}, int(now.velocity));
  noteLength_ = list("noteLengthList", {tr("Until the key is let go"), tr("The panel's note length")},
                     int(now.noteLength));
  splitControllers_ = list("splitControllersList", {tr("Both sides"), tr("The lower side"), tr("The upper side")},
                           int(now.splitControllers));
  form->addRow(tr("Velocity:"), velocity_);
  form->addRow(tr("Notes last:"), noteLength_);
  form->addRow(tr("Pedals with a split:"), splitControllers_);
}

// Works like the output list in refresh(), with "None" as the fixed first entry. Call it only when
// the input controls were built.
void SoundSettingsDialog::refreshInputs() {
  const std::string& chosen = sound_.chosenSource();
  std::vector<std::pair<QString, QString>> entries{{tr("None"), QString()}};
  bool chosenListed = chosen.empty();
  for (const midi::MidiPort& port : sound_.sources()) {
    const QString name = QString::fromStdString(port.name);
    entries.emplace_back(QStringLiteral("%1 (%2)").arg(name, systemName(port.system)), name);
    chosenListed = chosenListed || port.name == chosen;
  }
  // Keeps a source that is gone in the list, under its plain name, so the choice is still shown.
  if (!chosenListed)
    entries.emplace_back(tr("%1 (not present)").arg(QString::fromStdString(chosen)), QString::fromStdString(chosen));
  bool same = inputs_->count() == int(entries.size());
  for (int i = 0; same && i < inputs_->count(); ++i)
    same = inputs_->itemText(i) == entries[std::size_t(i)].first;
  if (!same) {
    inputs_->clear();
    for (const auto& [text, port] : entries) inputs_->addItem(text, port);
  }
  // A name not found selects row 0, "None". findData looks in Qt::UserRole by default, where
  // addItem put the name.
  inputs_->setCurrentIndex(std::max(0, inputs_->findData(QString::fromStdString(chosen))));
  // Asked anew on each refresh, so the note and the list follow when input becomes available or
  // goes away.
  const bool available = input_.available();
  noInput_->setVisible(!available);
  inputs_->setEnabled(available);
}

void SoundSettingsDialog::outputChosen(int index) {
  // Cleared before the new choice is made, so a message that the choice itself brings up is not
  // wiped.
  problem_->clear();
  const std::string port = outputs_->itemData(index, kPortRole).toString().toStdString();
  choices_.setMidiOutput(port);
  // An empty name stands for the built-in synthesizer. The own port has a name of its own and
  // takes the other branch like any port.
  if (port.empty())
    sound_.chooseBuiltInSynth();
  else
    sound_.choosePort(port);
}

// Two answers come later, the path from the file dialog and then whether the soundfont loads. This
// dialog may be gone by either, so both callbacks hold a guarded pointer, which turns null when
// the dialog is destroyed.
void SoundSettingsDialog::chooseSoundfont() {
  problem_->clear();
  // The dialog may be built anew (another language) before the answers come.
  QPointer<SoundSettingsDialog> self(this);
  dialogs_.askOpenName(tr("Choose a soundfont"), QStringLiteral("/usr/share/sounds/sf2"), QString(),
                       tr("Soundfonts (*.sf2 *.sf3)"), [self](std::optional<QString> path) {
                         if (!path || !self) return;
                         // A copy of the settings travels with the second callback, so that a
                         // soundfont that loads is still stored when the dialog has been closed
                         // and destroyed in the meantime.
                         const platform::Settings choices = self->choices_;
                         self->sound_.chooseSoundfont(*path, [self, choices, path = *path](bool loads) {
                           // Stored only once it has loaded, so a refused file leaves the earlier
                           // setting as it was. This stands before the test of self on purpose:
                           // only the lines after it need the dialog.
                           if (loads) choices.setSoundfont(path);
                           if (!self) return;
                           self->problem_->setText(loads ? QString() : SoundWording::soundfontRefused(path));
                           self->refresh();
                         });
                       });
}

}  // namespace window
