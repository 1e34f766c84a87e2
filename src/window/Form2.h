#pragma once
// The program's one window: two keyboards, the picture buttons, the sound
// settings panel, the display with song names and clock, the link label and
// the mute zones. Handlers are public so tests drive them directly; the child
// widgets only forward their input here.
#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "keyboard/MIDi.h"
#include "platform/KeyStateSource.h"
#include "platform/MouseButtonState.h"
#include "platform/FileDialogs.h"
#include "platform/Timer.h"
#include "song/Player.h"
#include "song/RandomDraws.h"
#include "song/Recorder.h"

class QComboBox;
class QLabel;
class QLineEdit;
namespace keyboard {
class KeyboardWidget;
}
class KnobWidget;
class MuteZone;
class PictureButton;
class SongNamePanel;

// What the window takes from outside: time, the computer keyboard and mouse
// button, the per-user data folder, and the desktop's URL handler.
struct Form2Services {
  platform::TimerFactory* timers = nullptr;
  platform::KeyStateSourceFactory* keySources = nullptr;
  platform::MouseButtonState* mouse = nullptr;
  QString dataFolder;                   // ends in a separator
  QString donationAddress;
  std::function<void(const QString& url)> openUrl;
  platform::FileDialogs* dialogs = nullptr;
  song::UniformSource* random = nullptr;  // the random player's generator
  std::function<float()> timeOfDay;       // seconds since midnight; the system clock when empty
  std::function<void()> beep;
  // Tells the user, in one sentence, what went wrong.
  std::function<void(const QString& sentence)> tell;
};

using keyboard::MIDi;

class Form2 : public QWidget, public song::PlaybackTarget {
  Q_OBJECT
 public:
  explicit Form2(Form2Services services, QWidget* parent = nullptr);
  ~Form2() override;

  static constexpr int kButtonCount = 10;

  MIDi& MIDi1() { return *midi1_; }
  MIDi& MIDi2() { return *midi2_; }
  MIDi& activeKeyboard() { return *active_; }
  const QString& programFolder() const { return programFolder_; }
  QString musicFolder() const { return programFolder_ + "Music"; }

  // Picture buttons and their click dispatch.
  PictureButton& Com(int index) { return *com_[index]; }
  void ComClick(int index);

  // Window drag by the background; positions in twips, window coordinates.
  void backgroundPress(QPointF position);
  void backgroundMove(QPointF position);
  void backgroundRelease();

  // Link label.
  void Label5MouseMove();
  void Label5Click();
  QColor linkColour() const { return linkColour_; }

  // The 10 ms tick: recorder's tick counter and the clock.
  void Timer2Tick();

  // Sound settings panel.
  void SetPitch(std::int16_t value);
  void SetIntensity(std::int16_t value);
  void ShowSilencerState();
  // Setting a list's index from the program runs its click handler, as a
  // choice by the user does. False when the list has no such entry.
  bool setComDeviesIndex(int index);
  bool setComSoundsIndex(int index);
  void ComDeviesClick();
  void ComSoundsClick();
  void Text3Change();
  // Knobs: index 1 pitch, 2 volume; y is the pointer's position within the knob, in twips.
  void knobPress(int index, double y);
  void knobMove(int index, double y);
  void knobRelease(int index);
  double knobTop(int index) const { return knobTop_[index]; }
  void Com5Click();
  void Com6Click();

  // Active keyboard: the handler of KeyPlayed of keyboard `t` (the other is `o`).
  void keyPlayed(MIDi& t, MIDi& o, std::int16_t& note);
  void Image1MouseMove();
  void LABEL1MouseMove();

  // Recorder: the record button, the song-name panel's OK, and the hooks
  // the panel and the keyboard handlers write their records through.
  void recordClick();
  void Command1Click();
  void recordOff();
  bool recordingFlag() const { return recorder_->recording(); }
  void appendRecord(const song::RecordBytes& record);
  void RecordNote(std::int16_t& key);
  const song::Recorder& recorder() const { return *recorder_; }
  SongNamePanel& Picture1() { return *songNamePanel_; }

  // Player, save and open, random player.
  void playClick();
  void stopClick();
  void lockClick();
  void saveClick();
  void openClick();
  // What the open button does once `path` is chosen in its dialog.
  void openFile(const QString& path);
  void randomClick();
  void Timer3Tick() { player_->tick(); }
  void Timer4Tick();
  const song::Player& player() const { return *player_; }
  bool randomPlayerOn() const { return timer4_->isEnabled(); }
  int randomInterval() const { return timer4_->interval(); }
  QString workingFile() const;

  // What the player does to the window.
  void switchKeyboard(std::int16_t keyboard) override;
  bool applySetting(const song::SongRecord& record) override;
  void playNote(std::int16_t key, std::int16_t nTime) override;
  void playbackEnded() override;

  QLabel& Label3() { return *label3_; }
  QLabel& Label9() { return *label9_; }
  QLabel& Label10() { return *label10_; }
  QComboBox& ComDevies() { return *comDevies_; }
  QComboBox& ComSounds() { return *comSounds_; }
  QLineEdit& Text3() { return *text3_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void showEvent(QShowEvent*) override;
  void closeEvent(QCloseEvent*) override;

 private:
  void buildControls();
  void startUp();
  void firstShown();
  void moveFocusToCom0();
  void placeKnob(int index);
  void moveWindowTo(QPointF topLeftTwips);
  void recordOnContinue();
  void recordingFailed();
  void endRecordingOnFailure(const QString& sentence);
  void setButtonsEnabled(std::initializer_list<int> indexes, bool enabled);


  Form2Services services_;
  std::unique_ptr<MIDi> midi1_;
  std::unique_ptr<MIDi> midi2_;
  MIDi* active_ = nullptr;
  keyboard::KeyboardWidget* midi1Widget_ = nullptr;
  keyboard::KeyboardWidget* midi2Widget_ = nullptr;
  std::array<PictureButton*, kButtonCount> com_{};
  QLabel* label3_ = nullptr;
  QLabel* label5_ = nullptr;
  QLabel* label9_ = nullptr;
  QLabel* label10_ = nullptr;
  QComboBox* comDevies_ = nullptr;
  QComboBox* comSounds_ = nullptr;
  QLineEdit* text3_ = nullptr;
  std::array<KnobWidget*, 3> knob_{};  // 1 pitch, 2 volume
  MuteZone* image1_ = nullptr;
  MuteZone* label1_ = nullptr;
  SongNamePanel* songNamePanel_ = nullptr;
  std::unique_ptr<platform::Timer> timer2_;  // 10 ms: recorder's tick counter and the clock
  std::unique_ptr<platform::Timer> timer3_;  // 10 ms: the player engine
  std::unique_ptr<platform::Timer> timer4_;  // the random player
  std::unique_ptr<song::Recorder> recorder_;
  std::unique_ptr<song::Player> player_;
  QString fileName_;  // the name chosen last in either file dialog

  QPixmap background_;
  QString programFolder_;
  // Worked out once: building it compiles a regular expression, five times
  // the cost of the clock's whole tick.
  QString clockFormat_;
  bool shown_ = false;
  int clockSecond_ = -1;  // the second of the day Label10 shows

  // Window drag.
  QPointF grab_{0, 0};
  std::int16_t windowMoveCounter_ = 0;
  QColor linkColour_{238, 238, 72};

  // Panel.
  std::array<double, 3> knobTop_{0, 600, 360};
  double knobGrabOffset_ = 0;
  std::int16_t knobMoveCounter_ = 0;
};
