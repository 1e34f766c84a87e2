/*
 * Builds the instrument's window and turns what the user does there into calls on two keyboards, a
 * recorder and a player. The constructor works in a fixed order: keyboards, timers, the recorder
 * and player that use those timers, the controls, the starting state, and last the clock's timer.
 * Controls report through callbacks that lead back to methods of the form, the picture buttons all
 * through ComClick with their index. Timer2 drives both the recorder and the clock label. Places
 * and drag distances are kept in twips and turned into pixels only when a widget or the window is
 * placed.
 */
#include "window/Form2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <QUrl>
#include <QWindow>
#include <cmath>

#include "keyboard/KeyboardWidget.h"
#include "platform/PropertyBag.h"
#include "window/ButtonPlaces.h"
#include "window/KnobWidget.h"
#include "window/MuteZone.h"
#include "window/PictureButton.h"
#include "window/SongNamePanel.h"
#include "window/Twips.h"
#include "window/WindowFonts.h"
#include "window/WindowText.h"
#include "window/pictures/Pictures.h"

namespace {

using pictures::ButtonFace;

const QColor kCaptionColour(107, 115, 116);
// Yellow and cyan also serve as the two states of the link label: backgroundMove and
// Label5MouseMove compare linkColour_ with them.
const QColor kYellow(255, 255, 0);
const QColor kCyan(0, 255, 255);

// A label that takes the mouse events over it, as a control does, so they do
// not reach the window background underneath.
class WindowLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // Either callback may stay empty; the handlers test it before the call.
  std::function<void()> onMouseMove;
  std::function<void()> onClick;

 protected:
  // Accepting the press also makes Qt send the matching release here, which the click depends on,
  // and keeps the press from starting a window drag.
  void mousePressEvent(QMouseEvent* e) override { e->accept(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    e->accept();
    if (onMouseMove) onMouseMove();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    // A click counts on release, so pressing and then sliding off the label cancels it.
    if (onClick && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) onClick();
  }
};

WindowLabel* makeLabel(QWidget* parent, const QString& text, QRect geometry, const QColor& colour,
                       const QFont& font) {
  auto* label = new WindowLabel(text, parent);
  label->setGeometry(geometry);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setAttribute(Qt::WA_TranslucentBackground);
  // Without tracking, moves would arrive only while a button is held, and the link would not light
  // up under a passing pointer.
  label->setMouseTracking(true);
  return label;
}

// Changes the same palette role that makeLabel sets, so it works on any label made there.
void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

void styleBox(QWidget* box) {
  box->setStyleSheet(
      "color: rgb(64,64,64); background-color: rgb(159,164,164);"
      "selection-background-color: rgb(0,120,215); border: 1px solid rgb(110,116,117);");
}

void loadStoredValues(MIDi& keyboard, const platform::PropertyBag& bag) {
  keyboard.readProperties(bag);
}

platform::PropertyBag midi1StoredValues() {
  platform::PropertyBag bag;
  bag.writeProperty("KeyBoardBlock", 1, 3);
  return bag;
}

// Channel, Instrument and Logo go into the bag for this keyboard alone; the first keyboard's bag
// holds only KeyBoardBlock.
platform::PropertyBag midi2StoredValues() {
  platform::PropertyBag bag;
  bag.writeProperty("KeyBoardBlock", 2, 3);
  bag.writeProperty("Channel", 1, 0);
  bag.writeProperty("Instrument", 12, 0);
  bag.writeProperty("Logo", false, true);
  return bag;
}

}  // namespace

// timers, keySources and mouse are used without a test and must be set; timers is needed again on
// clock ticks. openUrl and timeOfDay are optional and tested before use.
Form2::Form2(Form2Services services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), services_(std::move(services)) {
  setFixedSize(785, 334);
  setWindowIcon(pictures::windowIcon());
  setMouseTracking(true);
  // Qt no longer clears the window before painting, so paintEvent must cover whatever region it is
  // asked for.
  setAttribute(Qt::WA_OpaquePaintEvent);

  midi1_ = std::make_unique<MIDi>("MIDi1", *services_.timers, *services_.keySources, *services_.mouse);
  midi2_ = std::make_unique<MIDi>("MIDi2", *services_.timers, *services_.keySources, *services_.mouse);
  // The keyboards come up with the window's stored values (starting Timer3 and Timer4).
  loadStoredValues(*midi1_, midi1StoredValues());
  loadStoredValues(*midi2_, midi2StoredValues());
  // Each handler names its own keyboard first and the other one second, so both must exist before
  // either is connected. The stored values are already loaded by then, so loading them cannot call
  // into a form that is half built.
  midi1_->KeyPlayed = [this](std::int16_t& note) { keyPlayed(*midi1_, *midi2_, note); };
  midi2_->KeyPlayed = [this](std::int16_t& note) { keyPlayed(*midi2_, *midi1_, note); };

  timer2_ = services_.timers->createTimer(10);
  timer2_->setTickHandler([this] { Timer2Tick(); });
  timer3_ = services_.timers->createTimer(10);
  timer3_->setTickHandler([this] { Timer3Tick(); });
  timer4_ = services_.timers->createTimer(500);
  timer4_->setTickHandler([this] { Timer4Tick(); });
  // The recorder and the player take their timers by reference, so the timers have to be created
  // first.
  recorder_ = std::make_unique<song::Recorder>(*timer2_, *services_.timers);
  player_ = std::make_unique<song::Player>(*timer3_, *this);

  clockFormat_ = windowfonts::clockFormat();
  buildControls();
  startUp();
  // Enabled last, because Timer2Tick uses recorder_, label10_ and clockFormat_.
  timer2_->setEnabled(true);
}

Form2::~Form2() {
  // The keyboard views observe the keyboards, which are members and so are
  // gone before QWidget deletes its children: the views go first.
  delete midi1Widget_;
  // Deleting a child takes it off its parent's list, so QWidget does not delete it a second time.
  delete midi2Widget_;
}

// Among siblings, a widget made later lies above one made earlier, so the order of creation
// matters wherever two of them overlap.
void Form2::buildControls() {
  const QFont song = windowfonts::songFont(10.5, false);
  const QFont songBold = windowfonts::songFont(10.5, true);

  makeLabel(this, "Tastiva", twips::rect(3240, 600, 1695, 375), QColor(255, 128, 0),
            windowfonts::songFont(18, true));
  // The label starts in linkColour_ so that the two agree: later changes are skipped when
  // linkColour_ already has the wanted value.
  auto* link = makeLabel(this, QStringLiteral("捐助 Tastiva"), twips::rect(5280, 720, 2295, 465),
                         linkColour_, songBold);
  link->setToolTip(QStringLiteral("Tastiva捐助网站"));
  link->setCursor(Qt::PointingHandCursor);
  link->onMouseMove = [this] { Label5MouseMove(); };
  link->onClick = [this] { Label5Click(); };
  label5_ = link;

  auto* caption1 = makeLabel(this, QStringLiteral("音乐名:"), twips::rect(3120, 1140, 795, 210),
                             kYellow, songBold);
  // The width of the text depends on the font found, so the label takes the size of its text and
  // only the position given above remains.
  caption1->adjustSize();
  label3_ = makeLabel(this, QStringLiteral("自由弹奏"), twips::rect(4080, 1140, 3135, 255),
                      QColor(0, 255, 0), song);
  auto* caption0 = makeLabel(this, QStringLiteral("演奏者:"), twips::rect(3120, 1440, 795, 210),
                             kYellow, songBold);
  caption0->adjustSize();
  label9_ = makeLabel(this, QStringLiteral("佚名"), twips::rect(4080, 1440, 2175, 255),
                      QColor(0, 255, 0), song);
  label10_ = makeLabel(this, QString(), twips::rect(6360, 1410, 1215, 255), QColor(255, 128, 0),
                       windowfonts::songFont(12, true));

  // Knobs are numbered from 1, pitch first and volume second, so this loop leaves knob_[0] alone.
  // Each callback holds its own copy of i and so tells the shared handlers which knob it is.
  for (int i = 1; i <= 2; ++i) {
    auto* knob = new KnobWidget(this);
    knob->setToolTip(i == 1 ? QStringLiteral("音高调节") : QStringLiteral("音量调节"));
    knob->onPress = [this, i](double y) { knobPress(i, y); };
    knob->onMove = [this, i](double y) { knobMove(i, y); };
    knob->onRelease = [this, i] { knobRelease(i); };
    knob_[i] = knob;
    placeKnob(i);
  }

  const QFont captionFont = windowfonts::defaultFont();
  auto caption = [&](const QString& text, double l, double t, double w) {
    auto* label = makeLabel(this, text, twips::rect(l, t, w, 255), kCaptionColour, captionFont);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  };
  caption(QStringLiteral("音 长"), 7440, 2130, 495);
  caption(QStringLiteral("音 调"), 8520, 2130, 735);
  caption(QStringLiteral("乐 器"), 9960, 2130, 735);

  text3_ = new QLineEdit(QStringLiteral("100"), this);
  text3_->setGeometry(twips::rect(7320, 2360, 735, 300));
  text3_->setAlignment(Qt::AlignCenter);
  styleBox(text3_);
  // Connected after the first text is set, so Text3Change does not run for the initial "100".
  connect(text3_, &QLineEdit::textChanged, this, [this] { Text3Change(); });

  comDevies_ = new QComboBox(this);
  comDevies_->setGeometry(twips::rect(8160, 2360, 1335, 300));
  comDevies_->addItems(windowtext::keyNames());
  // addItems selects the first entry of an empty box; -1 clears that, and the box shows no choice
  // until firstShown selects entry 0.
  comDevies_->setCurrentIndex(-1);
  styleBox(comDevies_);
  // activated comes only from a choice by the user, so setting the index from code does not run
  // the click handler. The instrument box below works the same way.
  connect(comDevies_, &QComboBox::activated, this, [this] { ComDeviesClick(); });

  comSounds_ = new QComboBox(this);
  comSounds_->setGeometry(twips::rect(9600, 2360, 1335, 300));
  comSounds_->addItems(windowtext::instrumentNames());
  comSounds_->setCurrentIndex(-1);
  comSounds_->setMaxVisibleItems(16);
  styleBox(comSounds_);
  connect(comSounds_, &QComboBox::activated, this, [this] { ComSoundsClick(); });

  // The loop takes a table entry for each button, so the counts must match. The order matters too,
  // and it is not the order on screen: "Stop" stands between "Play" and "Save" but is entry 7, the
  // case that calls stopClick in ComClick.
  static_assert(std::size(kButtonPlaces) == kButtonCount);
  for (int i = 0; i < kButtonCount; ++i) {
    const ButtonPlace& place = kButtonPlaces[i];
    auto* button = new PictureButton(this);
    button->setGeometry(twips::rect(place.left, place.top, place.width, place.height));
    if (place.tooltip) button->setToolTip(QString::fromUtf8(place.tooltip));
    // i is captured by value; a reference would be dangling by the time of the first click.
    button->onClick = [this, i] { ComClick(i); };
    com_[i] = button;
    auto* label = makeLabel(this, QString::fromUtf8(place.caption),
                            twips::rect(place.captionLeft, place.captionTop, place.captionWidth, 255),
                            kCaptionColour, captionFont);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }

  songNamePanel_ = new SongNamePanel(this);
  songNamePanel_->onOk = [this] { Command1Click(); };

  // The second keyboard stands above the first, at 2720 twips from the top against 3840. Both
  // views refer to keyboards the form owns, hence the explicit deletes in the destructor.
  midi2Widget_ = new keyboard::KeyboardWidget(*midi2_, this);
  midi2Widget_->setGeometry(twips::rect(720, 2720, 10380, 1095));
  midi1Widget_ = new keyboard::KeyboardWidget(*midi1_, this);
  midi1Widget_->setGeometry(twips::rect(720, 3840, 10380, 1095));

  const QString muteTip = QStringLiteral("鼠标在此移动消音");
  // The mute zones lie just right of the keyboards, which end at 720 + 10380 = 11100 twips while
  // the zones begin at 11160. label1_ is beside the second keyboard and image1_ beside the first.
  label1_ = new MuteZone(this);
  label1_->setGeometry(twips::rect(11160, 2640, 495, 1095));
  label1_->setToolTip(muteTip);
  label1_->onMouseMove = [this] { LABEL1MouseMove(); };
  image1_ = new MuteZone(this);
  image1_->setGeometry(twips::rect(11160, 3840, 495, 975));
  image1_->setToolTip(muteTip);
  image1_->onMouseMove = [this] { Image1MouseMove(); };
}

void Form2::startUp() {
  for (int i = 0; i < kButtonCount; ++i) com_[i]->paintFace(ButtonFace::Normal);
  active_ = midi2_.get();
  std::int16_t key = 24;
  // Runs the handler that a note on the first keyboard reaches, with key 24, but without going
  // through the keyboard itself. active_ is given its value first.
  keyPlayed(*midi1_, *midi2_, key);

  // The per-user data folder stands in for the program's own folder, which is
  // not writable once the program is installed.
  programFolder_ = services_.dataFolder;
  // Names are appended directly to this folder: without the separator "/data" and "Music" would
  // become "/dataMusic".
  if (!programFolder_.endsWith('/')) programFolder_ += '/';
  // mkpath also creates missing parent folders. It must come before the mkdir below, which creates
  // a single level and fails when the parent is absent.
  QDir().mkpath(programFolder_);

  midi1_->StartMIDi();
  midi2_->StartMIDi();

  if (!QFileInfo::exists(programFolder_ + "Music")) QDir().mkdir(programFolder_ + "Music");
}

void Form2::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events can come again, for instance after the window was hidden; centring it each time
  // would undo where the user dragged it.
  if (shown_) return;
  // Set before firstShown, because moveFocusToCom0 does nothing while shown_ is false.
  shown_ = true;
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    // Lines up the two centres. On a free area of 1920 by 1040 at the origin they are (959, 519)
    // and (392, 166), so the window goes to (567, 353).
    move(area.center() - rect().center());
  }
  firstShown();
}

void Form2::firstShown() {
  setWindowTitle("Tastiva");
  setComDeviesIndex(0);
  setComSoundsIndex(0);
}

void Form2::closeEvent(QCloseEvent* event) {
  midi1_->StopMIDi();
  event->accept();
  // The program ends with its window; nothing else is saved.
  QCoreApplication::quit();
}

void Form2::paintEvent(QPaintEvent* event) {
  // The background takes tens of milliseconds to draw: it is drawn once per
  // pixel ratio and copied from then on.
  const qreal ratio = devicePixelRatioF();
  // The ratio is part of the test because the window may move to a screen with another one, where
  // the old picture would be scaled.
  if (background_.isNull() || background_.devicePixelRatio() != ratio)
    background_ = pictures::backgroundPixmap(ratio);
  QPainter painter(this);
  painter.setClipRegion(event->region());
  painter.drawPixmap(0, 0, background_);
}

void Form2::moveFocusToCom0() {
  // The focus request fails quietly while the button is disabled or the
  // window is not shown yet.
  if (!shown_ || !com_[0]->isEnabled()) return;
  com_[0]->setFocus(Qt::OtherFocusReason);
}

// index is the button's place in kButtonPlaces, so a change to the order there must be matched by
// these cases. Closing goes through close() and therefore through closeEvent.
void Form2::ComClick(int index) {
  switch (index) {
    case 0: close(); break;
    case 1: recordClick(); break;
    case 2: playClick(); break;
    case 3: saveClick(); break;
    case 4: openClick(); break;
    case 5: Com5Click(); break;
    case 6: Com6Click(); break;
    case 7: stopClick(); break;
    case 8: lockClick(); break;
    case 9: randomClick(); break;
    default: break;
  }
}

// ---- Window drag, link label, clock ----

void Form2::mousePressEvent(QMouseEvent* event) {
  backgroundPress(QPointF(twips::fromPixels(event->position().x()),
                          twips::fromPixels(event->position().y())));
  // Where the window system places windows itself (Wayland), it drags them too.
  if (QGuiApplication::platformName() == QLatin1String("wayland") && windowHandle())
    windowHandle()->startSystemMove();
}

void Form2::mouseMoveEvent(QMouseEvent* event) {
  backgroundMove(QPointF(twips::fromPixels(event->position().x()),
                         twips::fromPixels(event->position().y())));
}

void Form2::mouseReleaseEvent(QMouseEvent*) { backgroundRelease(); }

void Form2::backgroundPress(QPointF position) { grab_ = position; }

// (0, 0) stands for "no drag": backgroundMove moves the window only when both coordinates of grab_
// differ from zero.
void Form2::backgroundRelease() { grab_ = QPointF(0, 0); }

void Form2::backgroundMove(QPointF position) {
  ++windowMoveCounter_;
  // Acts on every third move event and drops the two before it, which thins out both the colour
  // change and the window moves.
  if (windowMoveCounter_ < 3) return;
  windowMoveCounter_ = 0;
  // A move that reaches the background means the pointer is off the link, so this is where its
  // highlight ends.
  if (linkColour_ != kYellow) {
    linkColour_ = kYellow;
    setTextColour(label5_, linkColour_);
  }
  if (grab_.x() != 0 && grab_.y() != 0) {
    // position is relative to the window, so position minus grab_ is how far the pointer has
    // strayed from the point it took hold of. With the window at 3000 twips, a grab at 600 and the
    // pointer now at 750, the window goes to 3150.
    const QPointF topLeft(twips::fromPixels(x()) + position.x() - grab_.x(),
                          twips::fromPixels(y()) + position.y() - grab_.y());
    moveWindowTo(topLeft);
  }
}

void Form2::moveWindowTo(QPointF topLeftTwips) {
  // Rounded rather than cut, so a result such as 199.9999 after the conversion lands on pixel 200
  // and not 199.
  move(qRound(twips::toPixels(topLeftTwips.x())), qRound(twips::toPixels(topLeftTwips.y())));
}

void Form2::Label5MouseMove() {
  // Moves over the link come in a stream; the palette is set only for the first. Cyan then stays
  // until backgroundMove turns it back.
  if (linkColour_ == kCyan) return;
  linkColour_ = kCyan;
  setTextColour(label5_, linkColour_);
}

void Form2::Label5Click() {
  // Only web addresses are handed to the desktop; the address comes from a
  // setting and must not be able to launch anything else.
  const QUrl url(services_.donationAddress, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return;
  if (services_.openUrl) services_.openUrl(url.toString());
}

void Form2::Timer2Tick() {
  recorder_->tick();
  // The text changes once a second, so it is made only then: formatting the
  // time of day on every tick was most of what the idle program did.
  const QTime now = QTime::currentTime();
  const int second = now.msecsSinceStartOfDay() / 1000;
  // Tested for a difference, not for growth, because the count falls from 86399 back to 0 at
  // midnight.
  if (second != clockSecond_) {
    clockSecond_ = second;
    const QString text = QLocale::system().toString(now, clockFormat_);
    // A format without seconds gives the same text many times in a row; the label is then left
    // untouched.
    if (label10_->text() != text) label10_->setText(text);
  }
  // Only a recording needs every tick (the tick counter counts those left
  // out): otherwise the timer rests until the clock's next second, keeping
  // its rhythm, and the idle window wakes once a second instead of 100 times.
  if (!recorder_->recording()) {
    // timeOfDay gives seconds, hence the factor 1000; without it the time read above is used.
    const double dayMs = services_.timeOfDay ? services_.timeOfDay() * 1000.0 : now.msecsSinceStartOfDay();
    // At 250 ms past a second, 1000 - 250 = 750 ms remain, or 750000 microseconds. Exactly on a
    // second the remainder is 0 and the wait a full second, so the result is never zero.
    const auto toNextSecondUs = std::int64_t((1000 - std::fmod(dayMs, 1000.0)) * 1000);
    // The timers have a clock of their own, so only the distance to the next second is taken from
    // the time of day and added to their present time.
    timer2_->suspendTicksUntil(services_.timers->nowMicroseconds() + toNextSecondUs);
  }
}
