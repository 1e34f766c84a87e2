// SPDX-License-Identifier: GPL-3.0-or-later
// The sound settings dialog, driven as a player drives it, over outputs whose
// ports come and go: the entries it lists, a choice that applies at once and
// is saved, the line that says what sounds, a refused soundfont, and the
// capture file that allows no change. Reached from the window's menu.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "midi/MidiOutput.h"
#include "platform/ManualClock.h"
#include "support/FakeOutputs.h"
#include "support/ManualSeconds.h"
#include "support/InstrumentRig.h"
#include "support/ScopedLanguage.h"
#include "window/SoundSettingsDialog.h"
#include "window/WindowMenu.h"

namespace {

// The fixture joins a MidiOutput and an OutputSupervisor to fake outputs and a clock moved by
// hand. Members are built from top to bottom and destroyed from bottom to top, so the dialog goes
// before the supervisor it refers to, and the supervisor before the output, clock and work it was
// given by address. Keep that order when adding a member.
class SoundSettingsTest : public ::testing::Test {
 protected:
  // The port is put in place before the output opens and the dialog is built, so the first listing
  // already holds it. An ASSERT that fails in here keeps the test's body from running, so no test
  // goes on with a null dialog.
  void SetUp() override {
    outputs.ports = {"synth-box:in"};
    midi::OutputSupervisor::Services services;
    services.output = &output;
    services.system = &outputs;
    services.timers = &clock;
    services.work = &work;
    supervisor = std::make_unique<midi::OutputSupervisor>(std::move(services));
    // Passes the clock's seconds on to the supervisor. This is why the tests change the fake
    // outputs first and then call clock.advance(1000): the change shows in the dialog once that
    // second has passed.
    seconds.addListener([this](QTime) { supervisor->secondPassed(); });
    // Opens what findOutput finds, or the default when it finds nothing, before the supervisor
    // starts to watch over the output.
    ASSERT_TRUE(output.open(output.findOutput().value_or(midi::kDefaultOutput)));
    supervisor->start();
    dialog = std::make_unique<window::SoundSettingsDialog>(*supervisor, outputs.settings, dialogs, nullptr);
    dialog->show();
  }
  // Gives the entries' texts in list order, so one comparison with a QStringList checks wording,
  // order and number together.
  QStringList entries() {
    QStringList texts;
    for (int i = 0; i < dialog->outputList().count(); ++i) texts << dialog->outputList().itemText(i);
    return texts;
  }
  // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the signal is
  // emitted by hand after the index is set. Without it the list would show the new entry but the
  // dialog would not be told of a choice.
  void choose(int entry) {
    dialog->outputList().setCurrentIndex(entry);
    emit dialog->outputList().activated(entry);
  }

  FakeOutputs outputs;
  // Built from outputs, which therefore has to be declared above it.
  midi::MidiOutput output{outputs};
  platform::ManualClock clock;
  ManualSeconds seconds{clock};
  HeldWork work;
  FakeFileDialogs dialogs;
  // Held by pointer because it can only be made in SetUp, once its Services are filled in; the
  // dialog below needs it and is made after it.
  std::unique_ptr<midi::OutputSupervisor> supervisor;
  std::unique_ptr<window::SoundSettingsDialog> dialog;
};

// The first two entries, the synthesizer and the own port, stand throughout; ports follow from
// index 2. The steps build on one another: choose a port, let another come, let the chosen one go,
// then choose something else.
TEST_F(SoundSettingsTest, ListsTheOutputsAsTheyComeAndGoAndAppliesAChoiceAtOnce) {
  const QString own = "Tastiva's own port (for other programs)";
  EXPECT_EQ(entries(), (QStringList{"Built-in synthesizer", own, "synth-box:in (JACK)"}));
  EXPECT_EQ(dialog->outputList().currentIndex(), 0);
  EXPECT_EQ(dialog->nowPlayingLabel().text(), "Built-in synthesizer, JACK, 5.3 ms buffer");

  // Index 2 is the first port after the two fixed entries, here synth-box:in.
  choose(2);
  EXPECT_EQ(outputs.settings.midiOutput(), "synth-box:in");
  EXPECT_EQ(dialog->nowPlayingLabel().text(), "MIDI port synth-box:in (JACK)");
  // A note sent through the output proves where sound really goes, beyond what the label says. 90
  // is note-on for channel 0, 3C is note 60 and 7F is velocity 127.
  output.noteOn(0, 60, 127);
  EXPECT_EQ(outputs.sent.back(), "port:synth-box:in 90 3C 7F");

  // The newcomer goes behind the port already there, so the chosen entry keeps index 2.
  outputs.ports.push_back("second:in");
  clock.advance(1000);
  EXPECT_EQ(entries(), (QStringList{"Built-in synthesizer", own, "synth-box:in (JACK)", "second:in (JACK)"}));
  EXPECT_EQ(dialog->outputList().currentIndex(), 2);

  outputs.ports = {"second:in"};  // the chosen port went away
  // The lost port stays listed, marked as not present, behind the ports that are there. second:in
  // moves up to index 2 and the choice follows its port to index 3, while the synthesizer sounds
  // in its place.
  clock.advance(1000);
  EXPECT_EQ(entries(), (QStringList{"Built-in synthesizer", own, "second:in (JACK)", "synth-box:in (not present)"}));
  EXPECT_EQ(dialog->outputList().currentIndex(), 3);
  EXPECT_EQ(dialog->nowPlayingLabel().text(), "Built-in synthesizer, JACK, 5.3 ms buffer");

  // An absent port is listed only as long as it is the choice. Choosing the synthesizer drops it,
  // and four entries become three.
  choose(0);
  EXPECT_EQ(outputs.settings.midiOutput(), "");
  EXPECT_EQ(entries(), (QStringList{"Built-in synthesizer", own, "second:in (JACK)"}));
}

TEST_F(SoundSettingsTest, TheOwnPortIsListedAndChoosingItSavesIt) {
  ASSERT_EQ(entries(), (QStringList{"Built-in synthesizer", "Tastiva's own port (for other programs)",
                                    "synth-box:in (JACK)"}));
  // Index 1 is the own port. It is saved under a short fixed word that differs from the text in
  // the list, so the two are checked separately.
  choose(1);
  EXPECT_EQ(outputs.settings.midiOutput(), "(own port)");
  EXPECT_EQ(dialog->nowPlayingLabel().text(), "Tastiva's own port (for other programs)");
  output.noteOn(0, 60, 127);
  EXPECT_EQ(outputs.sent.back(), "own 90 3C 7F");
  outputs.ownPortThere = false;  // not there: still listed as itself, never as "not present"
  // With the own port gone the list keeps its three entries and its choice; only the line that
  // says what sounds changes to the synthesizer.
  clock.advance(1000);
  EXPECT_EQ(entries().size(), 3);
  EXPECT_EQ(dialog->outputList().currentIndex(), 1);
  EXPECT_EQ(dialog->nowPlayingLabel().text(), "Built-in synthesizer, JACK, 5.3 ms buffer");
}

TEST_F(SoundSettingsTest, ASoundfontThatDoesNotLoadIsRefusedInOneSentence) {
  QTemporaryDir folder;
  // The name ends in .sf2 but the content is plain text, so a check of the file's ending alone
  // would let it through; the content has to be looked at.
  const QString notASoundfont = folder.path() + "/notes.sf2";
  QFile file(notASoundfont);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a soundfont");
  // Closing writes the buffered text out, so the dialog reads the full content when it opens the
  // file.
  file.close();
  // The fake file dialog gives this path back as the player's pick, so it has to be set before the
  // button is clicked.
  dialogs.answer = notASoundfont;
  dialog->soundfontButton().click();
  EXPECT_EQ(dialogs.filter, "Soundfonts (*.sf2 *.sf3)");
  const QString problem = dialog->problemLabel().text();
  EXPECT_TRUE(problem.contains("notes.sf2")) << problem.toStdString();
  EXPECT_TRUE(problem.endsWith('.'));
  // A refusal leaves no trace: the saved soundfont is unchanged and the synthesizer was not
  // stopped even once, so the file is judged before anything that plays is touched.
  EXPECT_EQ(outputs.settings.soundfont(), "");
  EXPECT_EQ(outputs.synthStops, 0) << "the synthesizer plays on";
}

// Every choice made in the dialog is kept in the settings, where the
// system's outputs read it when they open, before it is applied.
TEST_F(SoundSettingsTest, EveryChoiceIsKeptInTheSettingsBeforeItApplies) {
  const QString soundfont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  // The accepted case needs a real soundfont at this path. Where there is none the whole test is
  // skipped, including the choices that do not need the file.
  if (!QFile::exists(soundfont)) GTEST_SKIP() << "no soundfont to choose";
  // The source is there and a second has passed before the dialog is built, so the input list
  // already has an entry behind "None".
  outputs.sources = {"Keystation 49"};
  clock.advance(1000);
  window::InputSettings input;
  input.available = [] { return true; };
  // The fixture's own dialog was made without InputSettings, so the input choices are tried on a
  // second one that shares the supervisor and settings.
  window::SoundSettingsDialog withInput(*supervisor, outputs.settings, dialogs, nullptr, input);
  withInput.show();
  std::string synthStartedWith;  // the audio system the synthesizer comes up again with
  // Runs while the synthesizer is being stopped and copies the setting as it stands then. A dialog
  // that applied first and saved afterwards would leave the old audio system here, though the
  // setting would look right at the end.
  outputs.synthStopping = [&] { synthStartedWith = outputs.settings.audioSystem().toStdString(); };

  withInput.audioSystemList().setCurrentIndex(3);
  emit withInput.audioSystemList().activated(3);
  EXPECT_EQ(outputs.settings.audioSystem(), "alsa");
  EXPECT_EQ(synthStartedWith, "alsa") << "the synthesizer came up before the choice was kept";
  // Turns the box to the opposite of its present state, because setChecked with the same state
  // emits nothing and the dialog would have nothing to save.
  withInput.jackAutoconnectBox().setChecked(!withInput.jackAutoconnectBox().isChecked());
  EXPECT_EQ(outputs.settings.jackAutoconnect(), withInput.jackAutoconnectBox().isChecked());
  // Index 0 is "None", so the first source has index 1.
  withInput.inputList().setCurrentIndex(1);
  emit withInput.inputList().activated(1);
  EXPECT_EQ(outputs.settings.midiInput(), "Keystation 49");
  dialogs.answer = soundfont;
  // The counterpart of the refused file: a soundfont that loads is saved under its full path and
  // leaves no problem text.
  withInput.soundfontButton().click();
  EXPECT_EQ(outputs.settings.soundfont(), soundfont);
  EXPECT_TRUE(withInput.problemLabel().text().isEmpty()) << withInput.problemLabel().text().toStdString();
}

TEST_F(SoundSettingsTest, TheCaptureFileAllowsNoChange) {
  outputs.capturePath = "/tmp/tastiva-capture.txt";
  clock.advance(1000);
  // The capture path is set on the fake after the dialog was built, so the dialog is asked to read
  // the state again before its controls are checked.
  dialog->refresh();
  EXPECT_FALSE(dialog->outputList().isEnabled());
  EXPECT_FALSE(dialog->soundfontButton().isEnabled());
  EXPECT_FALSE(dialog->audioSystemList().isEnabled());
  EXPECT_FALSE(dialog->jackAutoconnectBox().isEnabled());
  // The label is found by its object name; findChild gives null when the name is changed, and this
  // line would then crash rather than fail.
  EXPECT_TRUE(dialog->findChild<QLabel*>("captureLine")->text().contains("/tmp/tastiva-capture.txt"));
}

TEST_F(SoundSettingsTest, TheMidiInputListsTheSourcesOrSaysThereIsNone) {
  outputs.sources = {"Keystation 49:Keystation 49 MIDI 1 20:0"};
  clock.advance(1000);
  bool available = true;
  // Stands for the instrument's split: no value means no split, a number is the note where the
  // keyboard divides.
  std::optional<int> split;
  window::InputSettings input;
  // The three callbacks hold references to the locals above, which are declared before the dialog
  // so that they outlive it.
  input.available = [&] { return available; };
  input.splitNote = [&] { return split; };
  input.setSplitNote = [&](std::optional<int> note) { split = note; };
  window::SoundSettingsDialog withInput(*supervisor, outputs.settings, dialogs, nullptr, input);
  withInput.show();
  QComboBox& sources = withInput.inputList();
  ASSERT_EQ(sources.count(), 2);
  EXPECT_EQ(sources.itemText(0), "None");
  EXPECT_EQ(sources.itemText(1), "Keystation 49:Keystation 49 MIDI 1 20:0 (ALSA)");
  // isVisibleTo asks whether the label would show if the dialog does, so the answer does not
  // depend on what the test's screen makes of the window.
  EXPECT_FALSE(withInput.findChild<QLabel*>("noInput")->isVisibleTo(&withInput));
  // The box turns the split on and the number then sets its note, so 55 arrives through
  // setSplitNote. Clearing the box hands over no value at all, not a zero.
  withInput.splitBox().setChecked(true);
  withInput.splitNoteBox().setValue(55);
  EXPECT_EQ(split, 55);
  withInput.splitBox().setChecked(false);
  EXPECT_EQ(split, std::nullopt);

  available = false;  // no sequencer, no JACK
  // The dialog learns of availability only by asking the callback, so the changed variable has no
  // effect until refresh.
  withInput.refresh();
  EXPECT_TRUE(withInput.findChild<QLabel*>("noInput")->isVisibleTo(&withInput));
  EXPECT_EQ(withInput.findChild<QLabel*>("noInput")->text(), "No MIDI input available");
  EXPECT_FALSE(sources.isEnabled());
}

// Velocity, note length and the pedals' sides with a split: the lists show
// the choices in force, and a choice applies all three at once.
TEST_F(SoundSettingsTest, TheInputsVelocityNoteLengthAndPedalSidesAreChosenInLists) {
  std::optional<int> split;
  // The starting options are known, so the texts checked first show that the lists are filled from
  // the options callback.
  instrument::InputOptions options{platform::InputVelocity::Fixed, platform::InputNoteLength::Held,
                                   platform::SplitControllers::Upper};
  int applied = 0;
  window::InputSettings input;
  input.available = [] { return true; };
  input.splitNote = [&] { return split; };
  input.setSplitNote = [&](std::optional<int> note) { split = note; };
  input.options = [&] { return options; };
  input.setOptions = [&](const instrument::InputOptions& chosen) {
    options = chosen;
    ++applied;
  };
  // This local dialog hides the fixture's member of the same name; everything below speaks to the
  // one with the input callbacks.
  window::SoundSettingsDialog dialog(*supervisor, outputs.settings, dialogs, nullptr, input);
  EXPECT_EQ(dialog.velocityList().currentText(), "The volume knob's");
  EXPECT_EQ(dialog.noteLengthList().currentText(), "Until the key is let go");
  EXPECT_EQ(dialog.splitControllersList().currentText(), "The upper side");
  EXPECT_FALSE(dialog.splitControllersList().isEnabled()) << "no split: the sides mean nothing";
  // Checking the box stores a split through setSplitNote, which gives the list of sides a meaning
  // and enables it. The last row below needs this.
  dialog.splitBox().setChecked(true);
  EXPECT_TRUE(dialog.splitControllersList().isEnabled());

  // The rows add up: each expects the earlier choices to stay in force. After row one velocity is
  // Played, row two adds Instrument to it, and row three adds Lower to both.
  const struct {
    QComboBox& list;
    int index;
    instrument::InputOptions after;
  } choices[] = {
      {dialog.velocityList(), 0,
       {platform::InputVelocity::Played, platform::InputNoteLength::Held, platform::SplitControllers::Upper}},
      {dialog.noteLengthList(), 1,
       {platform::InputVelocity::Played, platform::InputNoteLength::Instrument, platform::SplitControllers::Upper}},
      {dialog.splitControllersList(), 1,
       {platform::InputVelocity::Played, platform::InputNoteLength::Instrument, platform::SplitControllers::Lower}},
  };
  for (const auto& c : choices) {
    c.list.setCurrentIndex(c.index);
    emit c.list.activated(c.index);
    // All three options are compared after every choice, so a list that resets its neighbours is
    // caught.
    EXPECT_EQ(options.velocity, c.after.velocity) << c.list.objectName().toStdString();
    EXPECT_EQ(options.noteLength, c.after.noteLength) << c.list.objectName().toStdString();
    EXPECT_EQ(options.splitControllers, c.after.splitControllers) << c.list.objectName().toStdString();
  }
  // Three choices, three calls. If setCurrentIndex applied the options as well as activated, the
  // count would be higher.
  EXPECT_EQ(applied, 3);
}

TEST(SoundSettingsEntry, TheWindowMenuOpensTheDialog) {
  FakeOutputs outputs;
  midi::MidiOutput output{outputs};
  platform::ManualClock clock;
  HeldWork work;
  FakeFileDialogs dialogs;
  midi::OutputSupervisor::Services services;
  services.output = &output;
  services.system = &outputs;
  services.timers = &clock;
  services.work = &work;
  // Neither started nor given an open output: opening the dialog from the menu has to work without
  // that. It is declared before the window, which holds its address, and so outlives it.
  midi::OutputSupervisor supervisor(std::move(services));
  InstrumentRig rig;
  window::MainWindowServices windowServices;
  windowServices.sound = &supervisor;
  windowServices.dialogs = &dialogs;
  window::MainWindow window(rig.instrument(), std::move(windowServices));
  window.show();
  auto* entry = window.findChild<QAction*>("soundSettingsEntry");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(window.menu().menu().actions().front(), entry) << "the first entry";
  entry->trigger();
  ASSERT_NE(window.soundSettings(), nullptr);
  EXPECT_TRUE(window.soundSettings()->isVisible());
  // Not modal, so the main window stays usable while the settings are open.
  EXPECT_FALSE(window.soundSettings()->isModal());

  {
    ScopedLanguage chinese(platform::Language::Chinese);  // switched while the dialog shows
    // Lets events posted by the change of language be handled. The dialog is then fetched from the
    // window anew instead of through an old pointer, and must still be showing.
    QCoreApplication::processEvents();
    ASSERT_NE(window.soundSettings(), nullptr);
    EXPECT_TRUE(window.soundSettings()->isVisible());
    EXPECT_EQ(window.soundSettings()->windowTitle(), QStringLiteral("声音设置"));
    EXPECT_EQ(entry->text(), QStringLiteral("声音设置…"));
  }
}

// The main window's display says what keeps the instrument from sounding
// (no sound server, a soundfont refused) in the player's language, and the
// line goes once all is well again.
TEST(SoundLine, TheDisplaySaysWhyNothingSoundsUntilItSoundsAgain) {
  FakeOutputs outputs;
  // Set before the supervisor starts, so its first attempt already meets a synthesizer that cannot
  // start.
  outputs.synthCanStart = false;
  midi::MidiOutput output{outputs};
  HeldWork work;
  InstrumentRig rig;
  midi::OutputSupervisor::Services services;
  services.output = &output;
  services.system = &outputs;
  // The supervisor runs on the rig's clock, so one rig.advance moves the window and the supervisor
  // together.
  services.timers = &rig.clock;
  services.work = &work;
  midi::OutputSupervisor supervisor(std::move(services));
  window::MainWindowServices windowServices;
  windowServices.sound = &supervisor;
  window::MainWindow window(rig.instrument(), std::move(windowServices));
  window.show();
  rig.show();
  supervisor.start();
  QLabel& line = window.soundLine();
  // A hidden line counts as no text, so the last case is met whether the line is hidden or
  // emptied.
  const auto shown = [&] { return line.isVisibleTo(&window) ? line.text() : QString(); };

  // The cases run in order on one state, each change adding to those before. The second brings the
  // server and a refused soundfont together, so the third has only the refusal to clear.
  const struct {
    const char* name;
    std::function<void()> change;
    QString english, chinese;
  } cases[] = {
      {"no sound server", [] {}, "No sound: no sound server answers — right-click for Sound settings",
       QStringLiteral("无声：没有声音服务器应答——右键单击打开声音设置")},
      {"the server came",
       [&] {
         outputs.synthCanStart = true;
         outputs.soundServerSockets = "pulse/native";  // the server's socket, seen by the next look
         outputs.refusedSoundfont = "/home/x.sf2";
       },
       "/home/x.sf2 is not a soundfont that loads; the one in use stays.",
       QStringLiteral("/home/x.sf2 不是可以载入的音色库；继续使用当前的音色库。")},
      {"a soundfont that loads chosen", [&] { outputs.refusedSoundfont.clear(); }, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    // Time passes first, then the supervisor looks, and only then is the line written; written
    // earlier, it would show the state before the change.
    rig.advance(3000);
    supervisor.lookNow();
    window.showSoundLine();  // as the clock's next second does
    EXPECT_EQ(shown(), c.english);
    EXPECT_EQ(line.accessibleName(), c.english) << "what a screen reader reads";
    {
      // Lasts to the end of the inner block, so the next case is read in English again.
      ScopedLanguage chinese(platform::Language::Chinese);
      QCoreApplication::processEvents();
      EXPECT_EQ(shown(), c.chinese);
    }
  }
  // The sound settings show the soundfont that plays, not the one refused.
  outputs.refusedSoundfont = "/home/x.sf2";
  FakeFileDialogs dialogs;
  // Made after the refusal is set, so both facts have to be in its labels from the start: the file
  // that plays and, apart from it, the file refused.
  window::SoundSettingsDialog settings(supervisor, outputs.settings, dialogs, nullptr);
  EXPECT_EQ(settings.soundfontLabel().text(), "/usr/share/sounds/sf2/default-GM.sf2");
  EXPECT_EQ(settings.problemLabel().text(), "/home/x.sf2 is not a soundfont that loads; the one in use stays.");
}

}  // namespace
