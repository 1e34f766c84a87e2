// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MainWindow.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QWindow>
#include <QtMath>
#include <algorithm>

#include "instrument/Instrument.h"
#include "window/keyboard/KeyboardAccessibility.h"
#include "window/keyboard/KeyboardWidget.h"
#include "midi/OutputSupervisor.h"
#include "midi/TogetherPeers.h"
#include "platform/Language.h"
#include "platform/QtTimerFactory.h"
#include "platform/SecondTicker.h"
#include "platform/Settings.h"
#include "song/SongHeader.h"
#include "window/AboutBox.h"
#include "window/Announcer.h"
#include "window/ButtonPlaces.h"
#include "window/ClockLabel.h"
#include "window/KnobWidget.h"
#include "window/MuteZone.h"
#include "window/NoteSpeech.h"
#include "window/PictureButton.h"
#include "window/SongFilePrompts.h"
#include "window/SongNamePanel.h"
#include "window/MidiFilePanel.h"
#include "window/SoundSettingsDialog.h"
#include "window/SoundPanel.h"
#include "window/SoundWording.h"
#include "window/WindowAccessibility.h"
#include "common/Twips.h"
#include "window/WindowFonts.h"
#include "window/ClockLabel.h"
#include "window/WindowLabel.h"
#include "window/WindowMenu.h"
#include "window/WindowText.h"
#include "window/pictures/BackgroundLayout.h"
#include "window/pictures/Pictures.h"

namespace window {

namespace {

using instrument::Button;
using pictures::ButtonFace;

const QColor kCaptionColour(107, 115, 116);
const QColor kHighContrastCaption(0, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);
const QColor kGreen(0, 255, 0);
const QColor kOrange(255, 128, 0);
const QColor kLightOrange(255, 170, 60);  // the title's in high contrast, on the display's blue

constexpr Button kAllButtons[] = {Button::Close,    Button::Record,   Button::Play, Button::Save, Button::Open,
                                  Button::KeyNames, Button::AutoMute, Button::Stop, Button::Lock, Button::Random};

// What a screen reader calls each button, in the order of instrument::Button,
// and what it says of it where the tooltip does not say more than the name.
struct ButtonSpeech {
  const char* name;
  const char* description;  // the tooltip when null
};
constexpr ButtonSpeech kButtonSpeech[] = {
    {QT_TRANSLATE_NOOP("Accessibility", "Close"), nullptr},
    {QT_TRANSLATE_NOOP("Accessibility", "Record"), nullptr},
    {QT_TRANSLATE_NOOP("Accessibility", "Play"), nullptr},
    {QT_TRANSLATE_NOOP("Accessibility", "Save"), nullptr},
    {QT_TRANSLATE_NOOP("Accessibility", "Open"), nullptr},
    {QT_TRANSLATE_NOOP("Accessibility", "Key names"), nullptr},
    {QT_TRANSLATE_NOOP("Accessibility", "Auto-mute"),
     QT_TRANSLATE_NOOP("Accessibility", "Each key struck ends the note before it")},
    {QT_TRANSLATE_NOOP("Accessibility", "Stop"), nullptr},
    {QT_TRANSLATE_NOOP("Accessibility", "Lock"), nullptr},
    {QT_TRANSLATE_NOOP("Accessibility", "Random player"),
     QT_TRANSLATE_NOOP("Accessibility", "Start or stop the random player")},
};
static_assert(std::size(kButtonSpeech) == instrument::kButtonCount);

// The buttons that stand for a state: checked while it holds.
constexpr bool isCheckable(Button which) {
  return which == Button::Record || which == Button::AutoMute || which == Button::Lock;
}

}  // namespace

MainWindow::MainWindow(instrument::Instrument& instrument, MainWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      instrument_(instrument),
      services_(std::move(services)),
      clockFormat_(windowtext::clockFormat()) {
  installWindowAccessibility();
  setFixedSize(pictures::kWindowSize);
  setWindowIcon(pictures::windowIcon());
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);

  addDisplay();
  soundPanel_ = new SoundPanel(instrument_, this);
  if (services_.dialogs) {
    songFiles_ = std::make_unique<SongFilePrompts>(instrument_, *services_.dialogs);
    songFiles_->setMidiFileOpened([this] { showMidiFilePanel(); });
  }
  addButtons();
  songNamePanel_ = new SongNamePanel(this);
  connect(songNamePanel_, &SongNamePanel::accepted, this, &MainWindow::songNameConfirmed);
  connect(songNamePanel_, &SongNamePanel::cancelled, this, [this] { instrument_.recording().cancelSongName(); });
  addKeyboards();
  addMuteZones();
  addSpeech();
  WindowMenu::Actions menuActions;
  if (services_.sound && services_.dialogs) menuActions.showSoundSettings = [this] { showSoundSettings(); };
  menuActions.showAbout = [this] { showAbout(); };
  menuActions.showMidiFile = [this] { showMidiFilePanel(); };
  menuActions.chooseLanguage = [](platform::LanguageChoice choice) { platform::chooseLanguage(choice); };
  menuActions.quit = [this] { close(); };
  menuActions.speakNotes = [this](bool on) { noteSpeech_->setEnabled(on); };
  menuActions.chooseContrast = [this](platform::Contrast contrast) { setContrast(contrast); };
  if (midi::TogetherPeers* together = services_.together) {
    menuActions.peers = [together] {
      std::vector<WindowMenu::Peer> peers;
      for (const midi::TogetherPeer& peer : together->peers())
        peers.push_back({QString::fromStdString(peer.name), peer.hosting});
      return peers;
    };
    menuActions.chosenPeer = [together] { return QString::fromStdString(together->chosen()); };
    menuActions.choosePeer = [together](const QString& name) {
      platform::Settings().setTogetherPeer(name.toStdString());
      together->choose(name.toStdString());
    };
  }
  menu_ = new WindowMenu(*this, std::move(menuActions));
  setFocusOrder();
  retranslate();
  setContrast(platform::Settings().contrast());
  instrument_.setObserver(this);
}

MainWindow::~MainWindow() {
  instrument_.setObserver(nullptr);
  // The keyboard views observe the instrument's keyboards, which may go
  // before QWidget deletes its children: the views go first.
  delete lowerView_;
  delete upperView_;
}

QLabel& MainWindow::songNameLabel() { return *songNameLabel_; }
QLabel& MainWindow::performerLabel() { return *performerLabel_; }
QLabel& MainWindow::clockLabel() { return *clockLabel_; }
QLabel& MainWindow::soundLine() { return *soundLine_; }

// ---- Building ----

void MainWindow::addDisplay() {
  title_ = new WindowLabel("Tastiva", this, twips::rect(3240, 600, 1695, 375), kOrange,
                           windowfonts::chineseSerifFont(18, true));
  // Where the player looks first: the display's top row, in two lines.
  soundLine_ = new WindowLabel(QString(), this, twips::rect(3120, 540, 4455, 540), kYellow, QFont());
  soundLine_->setWordWrap(true);
  soundLine_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  soundLine_->setObjectName("soundLine");
  soundLine_->hide();
  donationLink_ = new WindowLabel(QString(), this, twips::rect(5280, 720, 2295, 465), donationLinkColour_, QFont());
  donationLink_->makeLink();
  connect(donationLink_, &WindowLabel::hovered, this, &MainWindow::hoverDonationLink);
  connect(donationLink_, &WindowLabel::clicked, this, &MainWindow::openDonationLink);

  songNameCaption_ = new WindowLabel(QString(), this, twips::rect(3120, 1140, 795, 210), kYellow, QFont());
  songNameLabel_ = new WindowLabel(instrument_.recording().songNames().songName, this,
                                   twips::rect(4080, 1140, 3135, 255), kGreen, QFont());
  performerCaption_ = new WindowLabel(QString(), this, twips::rect(3120, 1440, 795, 210), kYellow, QFont());
  performerLabel_ = new WindowLabel(instrument_.recording().songNames().performer, this,
                                    twips::rect(4080, 1440, 2175, 255), kGreen, QFont());
  clockLabel_ = new ClockLabel(this, twips::rect(6360, 1410, 1215, 255), kOrange,
                               windowfonts::chineseSerifFont(12, true), [this]() -> const QPixmap& {
                                 return backgroundPicture();
                               });
  // A locale's longer times ("11:59:59 PM") take a smaller size that fits the place.
  QFont clockFont = clockLabel_->font();
  auto widestTime = [&] {
    int width = 0;
    for (const QTime time : {QTime(0, 0, 0), QTime(8, 58, 58), QTime(11, 59, 59), QTime(23, 59, 59)}) {
      const QString shown = QLocale::system().toString(time, clockFormat_);
      width = std::max(width, QFontMetrics(clockFont).horizontalAdvance(shown));
    }
    return width;
  };
  while (widestTime() > clockLabel_->width() && clockFont.pointSizeF() > 6)
    clockFont.setPointSizeF(clockFont.pointSizeF() - 0.5);
  clockLabel_->setFont(clockFont);
  if (services_.seconds) {
    clockLabel_->setText(QLocale::system().toString(services_.seconds->now(), clockFormat_));
    services_.seconds->addListener([this](QTime now) { secondPassed(now); });
  } else {
    clockLabel_->setText(QLocale::system().toString(QTime::currentTime(), clockFormat_));
  }
}

void MainWindow::addButtons() {
  static_assert(std::size(kButtonPlaces) == instrument::kButtonCount);
  // The left column's captions may grow over the column, up to the black bay
  // behind the keyboards.
  const int leftColumnRight = qFloor(pictures::layout::kKeyboardBay.left());
  for (Button which : kAllButtons) {
    const ButtonPlace& place = kButtonPlaces[instrument::indexOf(which)];
    auto* button = new PictureButton(this);
    button->setGeometry(twips::rect(place.left, place.top, place.width, place.height));
    connect(button, &PictureButton::clicked, this, [this, which] { instrument_.clickButton(which); });
    button->setCheckable(isCheckable(which));
    buttons_[instrument::indexOf(which)] = button;
    auto* caption = new WindowLabel(QString(), this,
                                    twips::rect(place.captionLeft, place.captionTop, place.captionWidth, 255),
                                    kCaptionColour, QFont());
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (which == Button::Random || which == Button::Close) caption->setRoom(0, leftColumnRight);
    captions_[instrument::indexOf(which)] = caption;
    buttonChanged(which);
  }
}

void MainWindow::addKeyboards() {
  upperView_ = new KeyboardWidget(instrument_.upperKeyboard(), this);
  upperView_->setGeometry(twips::rect(720, 2720, 10380, 1095));
  lowerView_ = new KeyboardWidget(instrument_.lowerKeyboard(), this);
  lowerView_->setGeometry(twips::rect(720, 3840, 10380, 1095));
}

void MainWindow::addMuteZones() {
  upperMuteZone_ = new MuteZone(this);
  upperMuteZone_->setGeometry(twips::rect(11160, 2640, 495, 1095));
  connect(upperMuteZone_, &MuteZone::hovered, this, [this] { instrument_.upperKeyboard().allNotesOff(); });
  lowerMuteZone_ = new MuteZone(this);
  lowerMuteZone_->setGeometry(twips::rect(11160, 3840, 495, 975));
  connect(lowerMuteZone_, &MuteZone::hovered, this, [this] { instrument_.lowerKeyboard().allNotesOff(); });
}

// Notes struck (keys, mouse, MIDI input) are spoken as chords, a few a second at most,
// in the keyboards' notation;
// a choice in a list is spoken with the list's name, since the focus leaves it.
void MainWindow::addSpeech() {
  announcer_ = new Announcer(this);
  platform::TimerFactory& timers = services_.timers ? *services_.timers : platform::programTimers();
  noteSpeech_ = std::make_unique<NoteSpeech>(
      timers, [this](int note) { return noteName(note, lowerView_->keyNotation()); }, [this](const QString& notes) { announcer_->say(notes); });
  noteSpeech_->setEnabled(platform::Settings().speakNotes());
  for (KeyboardWidget* view : {lowerView_, upperView_})
    connect(view, &KeyboardWidget::noteStruck, this, [this](int note) {
      // A song's notes and the random player's would bury what the player
      // plays, and the player knows them: only the player's own are spoken.
      if (instrument_.mode() != instrument::Mode::Playing && !instrument_.randomPlayer().isOn())
        noteSpeech_->noteStruck(note);
    });
  ListBox& keys = soundPanel_->transposeList();
  connect(&keys, &QComboBox::activated, this, [this, &keys] { announcer_->say(tr("Key: %1").arg(keys.currentText())); });
  ListBox& instruments = soundPanel_->instrumentList();
  connect(&instruments, &QComboBox::activated, this,
          [this, &instruments] { announcer_->say(tr("Instrument: %1").arg(instruments.currentText())); });
}

// The buttons' captions, the sound panel and the song-name panel: the
// window's own look, or each text in black on a light ground, and the title
// a lighter orange on the display's blue (its other colours stand well there
// in either look).
void MainWindow::setContrast(platform::Contrast contrast) {
  const bool high = contrast == platform::Contrast::High;
  for (WindowLabel* caption : captions_) caption->setTextColour(high ? kHighContrastCaption : kCaptionColour);
  title_->setTextColour(high ? kLightOrange : kOrange);
  soundPanel_->setContrast(contrast);
  songNamePanel_->setContrast(contrast);
}

// ---- The language ----

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) retranslate();
  QWidget::changeEvent(event);
}

void MainWindow::retranslate() {
  const QFont serif = windowfonts::displayFont(10.5, false);
  const QFont serifBold = windowfonts::displayFont(10.5, true);
  donationLink_->showText(tr("Donate to Tastiva"), serifBold);
  donationLink_->setToolTip(tr("Tastiva's donation website"));
  songNameCaption_->showText(tr("Song:"), serifBold);
  songNameCaption_->adjustSize();
  performerCaption_->showText(tr("Artist:"), serifBold);
  performerCaption_->adjustSize();
  songNameLabel_->setFont(serif);
  performerLabel_->setFont(serif);

  const QFont captionFont = windowfonts::defaultFont();
  for (Button which : kAllButtons) {
    const ButtonPlace& place = kButtonPlaces[instrument::indexOf(which)];
    captions_[instrument::indexOf(which)]->showText(tr(place.caption), captionFont);
    button(which).setToolTip(place.tooltip ? tr(place.tooltip) : QString());
  }
  const QString muteTip = tr("Move the mouse here to silence the keyboard");
  upperMuteZone_->setToolTip(muteTip);
  lowerMuteZone_->setToolTip(muteTip);
  describeForScreenReaders();
  soundLine_->clear();  // said again in the new language
  showSoundLine();

  const auto notation = platform::currentLanguage() == platform::Language::Chinese
                            ? KeyNotation::Numbered
                            : KeyNotation::LetterNames;
  lowerView_->setKeyNotation(notation);
  upperView_->setKeyNotation(notation);
  instrument_.recording().languageChanged();
  // The sound settings are built anew in the new language, showing again if they showed.
  if (soundSettings_) {
    const bool shown = soundSettings_->isVisible();
    delete soundSettings_;  // now: its leaving lets the sound settings go before the new one takes them
    soundSettings_ = nullptr;
    if (shown) showSoundSettings();
  }
}

void MainWindow::describeForScreenReaders() {
  setAccessibleName(QStringLiteral("Tastiva"));
  setAccessibleDescription(Accessibility::tr("An electronic instrument with two keyboards"));
  for (Button which : kAllButtons) {
    const ButtonSpeech& speech = kButtonSpeech[instrument::indexOf(which)];
    button(which).setAccessibleName(Accessibility::tr(speech.name));
    button(which).setAccessibleDescription(speech.description ? Accessibility::tr(speech.description)
                                                              : button(which).toolTip());
  }
  donationLink_->setAccessibleDescription(donationLink_->toolTip());
  songNameLabel_->setFieldName(Accessibility::tr("Song name"));
  songNameLabel_->setAccessibleDescription(Accessibility::tr("The name of the song recorded or opened last"));
  performerLabel_->setFieldName(Accessibility::tr("Artist"));
  performerLabel_->setAccessibleDescription(Accessibility::tr("Who played the song"));
  clockLabel_->setFieldName(Accessibility::tr("Time"));
  clockLabel_->setAccessibleDescription(Accessibility::tr("The time of day"));
  lowerView_->setAccessibleName(Accessibility::tr("Lower keyboard"));
  lowerView_->setAccessibleDescription(
      Accessibility::tr("Played with the main block of the computer keyboard, and with the mouse"));
  upperView_->setAccessibleName(Accessibility::tr("Upper keyboard"));
  upperView_->setAccessibleDescription(
      Accessibility::tr("Played with the numeric keypad and the arrow keys, and with the mouse"));
  lowerMuteZone_->setAccessibleName(Accessibility::tr("Silence the lower keyboard"));
  upperMuteZone_->setAccessibleName(Accessibility::tr("Silence the upper keyboard"));
  for (MuteZone* zone : {lowerMuteZone_, upperMuteZone_}) zone->setAccessibleDescription(zone->toolTip());
}

// Tab goes through the controls as they stand, left to right and top to
// bottom; the keyboards take no focus, every key plays whichever control has it.
void MainWindow::setFocusOrder() {
  tabStops_ = {donationLink_,
               &soundPanel_->knob(instrument::Knob::Octave),
               &soundPanel_->knob(instrument::Knob::Volume),
               &button(Button::Record),
               &button(Button::Play),
               &button(Button::Stop),
               &button(Button::Save),
               &button(Button::Open),
               &button(Button::KeyNames),
               &button(Button::AutoMute),
               &button(Button::Lock),
               &soundPanel_->noteLengthBox(),
               &soundPanel_->transposeList(),
               &soundPanel_->instrumentList(),
               &button(Button::Random),
               &button(Button::Close)};
  for (std::size_t i = 1; i < tabStops_.size(); ++i) setTabOrder(tabStops_[i - 1], tabStops_[i]);
}

// From the focus parked on the window itself, Tab goes to the first control
// and Shift+Tab to the last, as from outside the row of controls.
bool MainWindow::focusNextPrevChild(bool next) {
  if (focusWidget() && focusWidget() != this) return QWidget::focusNextPrevChild(next);
  auto reachable = [](const QWidget* w) { return w->isEnabled() && w->isVisible(); };
  QWidget* stop = nullptr;
  if (next) {
    const auto first = std::find_if(tabStops_.begin(), tabStops_.end(), reachable);
    if (first != tabStops_.end()) stop = *first;
  } else {
    const auto last = std::find_if(tabStops_.rbegin(), tabStops_.rend(), reachable);
    if (last != tabStops_.rend()) stop = *last;
  }
  if (!stop) return QWidget::focusNextPrevChild(next);
  stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

// ---- Showing, painting, closing ----

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
  setWindowTitle("Tastiva");
  instrument_.panel().startOnFirstEntries();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (services_.closing) services_.closing();
  instrument_.shutDown();
  event->accept();
  // The program ends with its window; nothing else is saved.
  QCoreApplication::quit();
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) { menu_->popUp(event->globalPos()); }

void MainWindow::showSoundSettings() {
  if (!soundSettings_) {
    InputSettings input;
    if (services_.midiInputAvailable) {
      input.available = services_.midiInputAvailable;
      input.splitNote = [this] { return instrument_.splitNote(); };
      input.setSplitNote = [this](std::optional<int> note) {
        instrument_.setSplitNote(note);
        platform::Settings().setSplitNote(note);
      };
      input.options = [this] { return instrument_.inputOptions(); };
      input.setOptions = [this](const instrument::InputOptions& options) {
        instrument_.setInputOptions(options);
        const platform::Settings settings;
        settings.setInputVelocity(options.velocity);
        settings.setInputNoteLength(options.noteLength);
        settings.setSplitControllers(options.splitControllers);
      };
    }
    const platform::Settings choices = services_.settings ? *services_.settings : platform::Settings();
    soundSettings_ = new SoundSettingsDialog(*services_.sound, choices, *services_.dialogs, this, std::move(input));
  }
  soundSettings_->refresh();
  soundSettings_->show();
  soundSettings_->raise();
  soundSettings_->activateWindow();
}

void MainWindow::showMidiFilePanel() {
  if (!midiFilePanel_) midiFilePanel_ = new MidiFilePanel(instrument_, this);
  midiFilePanel_->refresh();
  midiFilePanel_->show();
  midiFilePanel_->raise();
}

void MainWindow::showAbout() {
  AboutFacts facts;
  if (services_.soundfontInUse) facts.soundfont = services_.soundfontInUse();
  facts.songsFolder = instrument_.library().musicFolder();
  facts.settingsFile = platform::Settings().filePath();
  showAboutBox(this, facts);
}

const QPixmap& MainWindow::backgroundPicture() {
  // The background takes tens of milliseconds to draw: it is drawn once per
  // pixel ratio and copied from then on.
  const qreal ratio = devicePixelRatioF();
  if (background_.isNull() || background_.devicePixelRatio() != ratio)
    background_ = pictures::backgroundPixmap(ratio);
  return background_;
}

void MainWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.drawPixmap(0, 0, backgroundPicture());
}

// Where the program moves the focus itself (after start-up, a list choice, a
// note length typed, a song's settings as it plays), it takes it off the
// lists and the box so that the keys play, and rests it on the window: Return
// and Space press nothing there, a player's stray Return closes nothing. Only
// Tab and Shift+Tab bring it to a button.
void MainWindow::parkFocus() {
  if (!shown_) return;
  setFocus(Qt::OtherFocusReason);
}

// ---- What the instrument tells ----

void MainWindow::buttonChanged(Button which) {
  PictureButton& shown = button(which);
  const bool enabled = instrument_.buttonState(which).enabled;
  // A disabled control hands its focus on to the next one, a button that
  // Return would press: the focus is parked instead.
  if (!enabled && focusWidget() == &shown) parkFocus();
  shown.setEnabled(enabled);
  shown.setFace(instrument_.buttonState(which).lit ? ButtonFace::Lit : ButtonFace::Normal);
  if (shown.isCheckable()) shown.setChecked(instrument_.buttonState(which).lit);
}

void MainWindow::panelChanged() { soundPanel_->showValues(); }

void MainWindow::panelChoiceMade() { parkFocus(); }

void MainWindow::songNamesChanged() {
  songNameLabel_->setText(instrument_.recording().songNames().songName);
  performerLabel_->setText(instrument_.recording().songNames().performer);
  // The names change with every file opened and every recording, which close a MIDI file.
  if (midiFilePanel_) midiFilePanel_->refresh();
}

void MainWindow::songNamePromptChanged() {
  if (!instrument_.recording().isAskingSongName()) {
    // Hidden with the focus, the panel would hand it on to the next control.
    if (songNamePanel_->isAncestorOf(focusWidget())) parkFocus();
    songNamePanel_->hide();
    if (focusBeforePrompt_) focusBeforePrompt_->setFocus(Qt::OtherFocusReason);
    return;
  }
  focusBeforePrompt_ = focusWidget();
  songNamePanel_->show();
  songNamePanel_->raise();
  songNamePanel_->songNameBox().setFocus();
}

void MainWindow::songNameConfirmed() {
  QLineEdit& songName = songNamePanel_->songNameBox();
  QLineEdit& performer = songNamePanel_->performerBox();
  if (instrument_.recording().confirmSongName({songName.text(), performer.text()})) return;
  // Refused: the box at fault keeps the focus for the name to be typed again.
  QLineEdit& atFault = song::firstCharacterOutsideCodePage(songName.text()).isEmpty() ? performer : songName;
  atFault.setFocus();
  atFault.selectAll();
}

void MainWindow::secondPassed(QTime now) {
  const QString text = QLocale::system().toString(now, clockFormat_);
  if (clockLabel_->text() != text) clockLabel_->setText(text);
  showSoundLine();
}

void MainWindow::showSoundLine() {
  const QString line = services_.sound ? SoundWording::windowLine(services_.sound->playing()) : QString();
  if (line == soundLine_->text() && soundLine_->isVisible() == !line.isEmpty()) return;
  soundLine_->setFont(windowfonts::displayFont(9, true));
  soundLine_->setText(line);
  soundLine_->setAccessibleName(line);
  soundLine_->setVisible(!line.isEmpty());
  title_->setVisible(line.isEmpty());
  donationLink_->setVisible(line.isEmpty());
}

void MainWindow::activityChanged(instrument::Activity activity, bool running) {
  using instrument::Activity;
  switch (activity) {
    case Activity::Recording:
      announcer_->say(running ? tr("Recording") : tr("Recording ended: %n notes", nullptr, instrument_.recording().notesRecorded()));
      break;
    case Activity::Playback: announcer_->say(running ? tr("Playing") : tr("Playback ended")); break;
    case Activity::RandomPlayer: announcer_->say(running ? tr("Random player on") : tr("Random player off")); break;
  }
}

// The display shows the result already; the screen reader says it.
void MainWindow::practiceEnded() {
  if (const auto& result = instrument_.midiFile().practiceResult()) announcer_->say(instrument::practiceResultSentence(*result));
}

void MainWindow::closeRequested() { close(); }

void MainWindow::songPathWanted(instrument::SongFileAction action) {
  if (songFiles_) songFiles_->ask(action);
}

void MainWindow::openSong(const QString& path) {
  if (songFiles_)
    songFiles_->open(path);
  else if (instrument_.openSong(path) == instrument::SongFileError::None && instrument_.midiFile().isOpen())
    showMidiFilePanel();
}

// ---- Window drag and the donation link ----

void MainWindow::mousePressEvent(QMouseEvent* event) {
  backgroundPressed(QPointF(twips::fromPixels(event->position().x()), twips::fromPixels(event->position().y())));
  // Where the window system places windows itself (Wayland), it drags them too.
  if (QGuiApplication::platformName() == QLatin1String("wayland") && windowHandle())
    windowHandle()->startSystemMove();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
  backgroundMoved(QPointF(twips::fromPixels(event->position().x()), twips::fromPixels(event->position().y())));
}

void MainWindow::mouseReleaseEvent(QMouseEvent*) { backgroundReleased(); }

void MainWindow::backgroundPressed(QPointF position) { dragGrabPoint_ = position; }

void MainWindow::backgroundReleased() { dragGrabPoint_ = QPointF(0, 0); }

void MainWindow::backgroundMoved(QPointF position) {
  ++dragMovesSkipped_;
  if (dragMovesSkipped_ < 3) return;
  dragMovesSkipped_ = 0;
  if (donationLinkColour_ != kYellow) {
    donationLinkColour_ = kYellow;
    donationLink_->setTextColour(donationLinkColour_);
  }
  // A press on the window's left or top edge (a zero coordinate) does not drag.
  if (dragGrabPoint_.x() != 0 && dragGrabPoint_.y() != 0) {
    const QPointF topLeft(twips::fromPixels(x()) + position.x() - dragGrabPoint_.x(),
                          twips::fromPixels(y()) + position.y() - dragGrabPoint_.y());
    move(qRound(twips::toPixels(topLeft.x())), qRound(twips::toPixels(topLeft.y())));
  }
}

void MainWindow::hoverDonationLink() {
  if (donationLinkColour_ == kCyan) return;
  donationLinkColour_ = kCyan;
  donationLink_->setTextColour(donationLinkColour_);
}

void MainWindow::openDonationLink() {
  // Only web addresses are handed to the desktop; the address comes from a
  // setting and must not be able to launch anything else.
  const QUrl url(services_.donationAddress, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
  if (services_.openUrl) services_.openUrl(url.toString());
}

}  // namespace window
