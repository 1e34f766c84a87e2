// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one window, a view of the instrument: the two keyboards, the
// picture buttons, the sound panel, the display with the song's names and
// the clock, the donation link and the mute zones. It lays the controls out
// on its metal background, hands their input to the instrument and redraws
// them when the instrument says what changed. The window itself is moved by
// dragging its background.
#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "instrument/Controls.h"
#include "instrument/InstrumentObserver.h"
#include "platform/Settings.h"

namespace instrument {
class Instrument;
}
namespace midi {
class OutputSupervisor;
class TogetherPeers;
}  // namespace midi
namespace platform {
class FileDialogs;
class SecondTicker;
class TimerFactory;
}  // namespace platform
class QLabel;

namespace window {

class Announcer;
class KeyboardWidget;
class NoteSpeech;
class SoundSettingsDialog;
class MidiFilePanel;
class MuteZone;
class PictureButton;
class SongFilePrompts;
class SongNamePanel;
class SoundPanel;
class ClockLabel;
class WindowLabel;
class WindowMenu;

// What the window takes from outside beside the instrument: the donation
// link's address, the desktop's URL handler and the soundfont that plays.
struct MainWindowServices {
  QString donationAddress;
  std::function<void(const QString& url)> openUrl;
  std::function<QString()> soundfontInUse;  // empty when none plays
  // Where the sound goes, for the sound settings (none: no such entry).
  midi::OutputSupervisor* sound = nullptr;
  // Where the sound settings keep the player's choices; the program's settings file when none.
  const platform::Settings* settings = nullptr;
  // The seconds the clock shows (none: it shows the time it was made at).
  platform::SecondTicker* seconds = nullptr;
  platform::FileDialogs* dialogs = nullptr;
  // The MIDI input's part of them: whether it is there (none: no such part).
  std::function<bool()> midiInputAvailable;
  // The other machines to play together with, for the menu (none: no such entry).
  midi::TogetherPeers* together = nullptr;
  // The window begins to close, and the program to end, by whichever way.
  std::function<void()> closing;
  // The timers of the notes' speech; the program's when none.
  platform::TimerFactory* timers = nullptr;
};

class MainWindow : public QWidget, private instrument::InstrumentObserver {
  Q_OBJECT
 public:
  MainWindow(instrument::Instrument& instrument, MainWindowServices services, QWidget* parent = nullptr);
  ~MainWindow() override;

  instrument::Instrument& instrument() { return instrument_; }

  PictureButton& button(instrument::Button button) { return *buttons_[instrument::indexOf(button)]; }
  SoundPanel& soundPanel() { return *soundPanel_; }
  SongNamePanel& songNamePanel() { return *songNamePanel_; }
  QLabel& songNameLabel();
  QLabel& performerLabel();
  QLabel& clockLabel();
  // What keeps the instrument from sounding, in the display over the title
  // (hidden while all is well), said again on each second of the clock.
  QLabel& soundLine();
  void showSoundLine();
  MuteZone& lowerMuteZone() { return *lowerMuteZone_; }
  MuteZone& upperMuteZone() { return *upperMuteZone_; }
  WindowMenu& menu() { return *menu_; }
  // What the window tells screen readers of its own accord.
  Announcer& announcer() { return *announcer_; }
  // Made on first use; nullptr before.
  SoundSettingsDialog* soundSettings() { return soundSettings_; }
  void showSoundSettings();
  // The open MIDI file's parts; made on first use, nullptr before. It shows
  // itself when a MIDI file is opened.
  MidiFilePanel* midiFilePanel() { return midiFilePanel_; }
  void showMidiFilePanel();
  // The look of every text: normal, or high contrast.
  void setContrast(platform::Contrast contrast);
  // Opens a song as the open button's dialog would, with `path` chosen.
  void openSong(const QString& path);

  // Window drag by the background; positions in twips, window coordinates.
  void backgroundPressed(QPointF position);
  void backgroundMoved(QPointF position);
  void backgroundReleased();

  // The donation link: cyan while hovered, yellow again after background moves.
  void hoverDonationLink();
  void openDonationLink();
  QColor donationLinkColour() const { return donationLinkColour_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void changeEvent(QEvent*) override;
  // A right click outside the keyboards, which keep theirs.
  void contextMenuEvent(QContextMenuEvent*) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // What the instrument tells its view.
  void buttonChanged(instrument::Button button) override;
  void panelChanged() override;
  void songNamesChanged() override;
  void songNamePromptChanged() override;
  void panelChoiceMade() override;
  void activityChanged(instrument::Activity activity, bool running) override;
  void practiceEnded() override;
  void closeRequested() override;
  void songPathWanted(instrument::SongFileAction action) override;
  // The clock shows a new second, and the sound line is said again.
  void secondPassed(QTime now);

  void addDisplay();
  void addButtons();
  void addKeyboards();
  void addMuteZones();
  void addSpeech();
  // Every text and font of the window, in the language installed.
  void retranslate();
  void describeForScreenReaders();
  void setFocusOrder();
  void showAbout();
  void parkFocus();
  void songNameConfirmed();

  instrument::Instrument& instrument_;
  MainWindowServices services_;
  std::array<PictureButton*, instrument::kButtonCount> buttons_{};
  std::array<WindowLabel*, instrument::kButtonCount> captions_{};
  std::vector<QWidget*> tabStops_;  // in the order Tab goes through them
  WindowLabel* songNameCaption_ = nullptr;
  WindowLabel* performerCaption_ = nullptr;
  WindowLabel* songNameLabel_ = nullptr;
  WindowLabel* performerLabel_ = nullptr;
  ClockLabel* clockLabel_ = nullptr;
  WindowLabel* donationLink_ = nullptr;
  WindowLabel* title_ = nullptr;
  WindowLabel* soundLine_ = nullptr;
  SoundPanel* soundPanel_ = nullptr;
  SongNamePanel* songNamePanel_ = nullptr;
  std::unique_ptr<SongFilePrompts> songFiles_;  // none without dialogs
  QPointer<QWidget> focusBeforePrompt_;  // given back when the prompt goes
  KeyboardWidget* lowerView_ = nullptr;
  KeyboardWidget* upperView_ = nullptr;
  MuteZone* lowerMuteZone_ = nullptr;
  MuteZone* upperMuteZone_ = nullptr;
  WindowMenu* menu_ = nullptr;
  Announcer* announcer_ = nullptr;
  std::unique_ptr<NoteSpeech> noteSpeech_;
  SoundSettingsDialog* soundSettings_ = nullptr;
  MidiFilePanel* midiFilePanel_ = nullptr;

  const QPixmap& backgroundPicture();
  QPixmap background_;
  const QString clockFormat_;
  bool shown_ = false;

  QPointF dragGrabPoint_{0, 0};
  std::int16_t dragMovesSkipped_ = 0;  // only every 3rd move acts
  QColor donationLinkColour_{238, 238, 72};
};

}  // namespace window
