#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "app/CommandLine.h"
#include "app/ProgramEnding.h"
#include "export/ExportCommands.h"
#include "instrument/Instrument.h"
#include "midi/CaptureMidiOutput.h"
#include "midi/JackOwnPorts.h"
#include "midi/MidiInput.h"
#include "midi/MidiOutput.h"
#include "midi/OutputSupervisor.h"
#include "midi/SystemMidi.h"
#include "platform/ApplicationKeyState.h"
#include "platform/XKeyEventTap.h"
#include "platform/FileDialogs.h"
#include "platform/Language.h"
#include "platform/MouseButtonState.h"
#include "platform/QtTimerFactory.h"
#include "platform/Settings.h"
#include "platform/TerminationSignals.h"
#include "song/TimeSeededUniformSource.h"
#include "window/MainWindow.h"

namespace {

constexpr int kFailed = 1;
constexpr int kMisused = 2;

void printLine(std::FILE* stream, const QString& text) {
  std::fputs(text.toLocal8Bit().constData(), stream);
  if (!text.endsWith('\n')) std::fputc('\n', stream);
}

int tell(const QString& sentence, int exitCode) {
  printLine(stderr, "tastiva: " + sentence);
  return exitCode;
}

// Started from a file manager the program has no terminal, and a sentence on
// stderr reaches nobody: on a desktop it is then also shown in a box.
bool sentenceWouldGoUnseen() {
#ifdef Q_OS_UNIX
  if (isatty(STDERR_FILENO)) return false;
#endif
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// The application object names the settings file, where the language is read.
void nameApplication() {
  QCoreApplication::setOrganizationName("Tastiva");
  QCoreApplication::setApplicationName("Tastiva");
}

QStringList argumentsOf(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

int exportSong(const CommandLine& command) {
  // The song is played by the instrument alone: no window, no display.
  try {
    const QString problem = command.mode == CommandLine::Mode::ExportMidi
                                ? songexport::exportMidiFile(command.song, command.output)
                                : songexport::renderWavFile(command.song, command.output);
    return problem.isEmpty() ? 0 : tell(problem, kFailed);
  } catch (const std::exception& error) {
    return tell(CommandLine::tr("The export failed: %1").arg(QString::fromLocal8Bit(error.what())), kFailed);
  }
}

// Opens the song right after the window has drawn itself for the first time.
// That first frame takes tens of milliseconds; started before it, the song's
// first tick would come that much late and the next ones hurry after it.
void openOnceDrawn(MainWindow& window, const QString& song) {
  class FirstFrame : public QObject {
   public:
    FirstFrame(MainWindow& window, QString song) : QObject(&window), window_(window), song_(std::move(song)) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint && !opening_) {
        opening_ = true;
        // Queued: runs once this frame is painted.
        QTimer::singleShot(0, this, [this] {
          window_.instrument().openSongFile(song_);
          deleteLater();
        });
      }
      return false;
    }

   private:
    MainWindow& window_;
    QString song_;
    bool opening_ = false;
  };
  window.installEventFilter(new FirstFrame(window, song));
}

// One sentence for the player in a box that does not stop the instrument.
// Not modal: open() on a box without a parent would block the window until
// it is closed, and the instrument must keep playing under it.
void tellInPassing(const QString& sentence) {
  auto* box = new QMessageBox(QMessageBox::Warning, "Tastiva", sentence, QMessageBox::Ok);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  box->show();
}

// A song given to the program that cannot be opened: the sentence on
// stderr and, when nobody would read it there, in a box as well.
int tellSongProblem(const QString& song, int argc, char** argv) {
  if (!sentenceWouldGoUnseen()) {
    QCoreApplication app(argc, argv);
    nameApplication();
    platform::installStoredLanguage();
    return tell(songexport::songFileProblem(song), kFailed);
  }
  QApplication app(argc, argv);
  nameApplication();
  platform::installStoredLanguage();
  const QString problem = songexport::songFileProblem(song);
  tell(problem, kFailed);  // kept in the desktop's log all the same
  QMessageBox::warning(nullptr, "Tastiva", problem);
  return kFailed;
}

// The capture file is a switch for tests and scripts: one that cannot be
// written ends the start-up, before any window, rather than let the
// instrument sound where a script expects none.
int tellCaptureProblem(const std::string& capture, int error, int argc, char** argv) {
  QCoreApplication app(argc, argv);
  nameApplication();
  platform::installStoredLanguage();
  return tell(CommandLine::tr("The MIDI capture file %1 (TASTIVA_MIDI_CAPTURE) cannot be written: %2.")
                  .arg(QString::fromStdString(capture), qt_error_string(error)),
              kFailed);
}

int playInstrument(const CommandLine& command, int argc, char** argv) {
  ProgramEnding::prepare();
  QApplication app(argc, argv);
  nameApplication();
  platform::installStoredLanguage();

  // The window shows while the synthesizer's soundfont loads.
  midi::systemMidi().setSynthLoadsInBackground(true);
  midi::MidiOutput output(midi::systemMidi());

  const platform::Settings settings;
  instrument::InstrumentServices services;
  services.output = &output;
  services.timers = &platform::programTimers();
  services.keySources = &platform::applicationKeyboard();
  services.mouse = &platform::systemMouseButtons();
  services.dialogs = &platform::systemFileDialogs();
  static song::TimeSeededUniformSource random;
  services.random = &random;
  services.beep = [] { QApplication::beep(); };
  services.tell = tellInPassing;
  services.dataFolder =
      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tastiva/";
  MainWindowServices windowServices;
  windowServices.donationAddress = settings.donationAddress();
  windowServices.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
  windowServices.soundfontInUse = [] { return QString::fromStdString(midi::systemMidi().builtInSynth().soundfont()); };
  windowServices.closing = [] { ProgramEnding::begin(); };

  try {
    instrument::Instrument instrument(std::move(services));
    instrument.setSplitNote(settings.splitNote());
    midi::MidiInput input([&instrument](const std::vector<midi::ShortMessage>& batch) { instrument.playIncoming(batch); });
    midi::OutputSupervisor::Services soundServices;
    soundServices.output = &output;
    soundServices.system = &midi::systemMidi();
    soundServices.timers = &platform::programTimers();
    soundServices.work = &midi::threadWork();
    soundServices.reopened = [&instrument] { instrument.outputReopened(); };
    soundServices.tell = tellInPassing;
    soundServices.settings = &settings;
    soundServices.connectInput = [&input](const std::string& source) { return input.open(source); };
    midi::OutputSupervisor sound(std::move(soundServices));
    // Opened off the window's thread: a JACK server may keep it waiting.
    sound.connectInput(settings.midiInput());
    sound.start(/*ownTimer=*/false);  // the window's clock gives it its seconds
    windowServices.sound = &sound;
    windowServices.dialogs = &platform::systemFileDialogs();
    windowServices.midiInputAvailable = [&input] { return input.available(); };
    MainWindow window(instrument, std::move(windowServices));
    const auto endOnSignals = ProgramEnding::closeOnSignals(window);
    window.show();
    // Keys straight from the X server, a thread's wake-up sooner than Qt's copy.
    const auto keyTap = platform::XKeyEventTap::open(
        window.winId(), [](std::uint32_t keycode, bool pressed, std::uint64_t timestamp) {
          platform::applicationKeyboard().takeXKeyEvent(keycode, pressed, timestamp);
        });
    if (command.songGiven) openOnceDrawn(window, command.song);
    const int exitCode = app.exec();
    // The window's closing ended what sounded; whatever else ended the
    // event loop, nothing is left sounding either.
    output.silenceAndClose();
    // Other programs see the own ports leave now, not when the server notices the process gone.
    midi::jackOwnPorts().close();
    return exitCode;
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, "Tastiva",
                          CommandLine::tr("Tastiva could not start: %1").arg(QString::fromLocal8Bit(error.what())));
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit reached while recording must fail the write (and end
  // the recording with a message), not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);

  // Read before any application object is made: what the command line asks
  // decides which one (playing needs the window system, the rest do not).
  const QStringList arguments = argumentsOf(argc, argv);
  const CommandLine asked = parseCommandLine(arguments);
  if (asked.mode == CommandLine::Mode::Play) {
    if (asked.songGiven && !songexport::songFileProblem(asked.song).isEmpty())
      return tellSongProblem(asked.song, argc, argv);
    const std::string capture = midi::captureFileFromEnvironment();
    if (const int error = capture.empty() ? 0 : midi::captureOutputError(capture))
      return tellCaptureProblem(capture, error, argc, argv);
    return playInstrument(asked, argc, argv);
  }

  QCoreApplication app(argc, argv);
  nameApplication();
  platform::installStoredLanguage();
  // Once more, now that the language is installed: the same answer in its words.
  const CommandLine command = parseCommandLine(arguments);
  switch (command.mode) {
    case CommandLine::Mode::Help:
    case CommandLine::Mode::Version:
      printLine(stdout, command.text);
      return 0;
    case CommandLine::Mode::Mistake:
      return tell(command.text, kMisused);
    case CommandLine::Mode::ExportMidi:
    case CommandLine::Mode::RenderWav:
      return exportSong(command);
    case CommandLine::Mode::Play:
      break;  // answered above: the same arguments read the same
  }
  return kFailed;
}
