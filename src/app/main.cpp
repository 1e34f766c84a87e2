// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <csignal>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/ProgramEnding.h"
#include "app/Sentences.h"
#include "export/ExportCommands.h"
#include "export/MidiFileImport.h"
#include "midi/BuiltInSynth.h"
#include "midi/CaptureMidiOutput.h"
#include "midi/QuietAudioLibraries.h"
#include "platform/Language.h"

namespace {

constexpr int kFailed = 1;
constexpr int kMisused = 2;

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
    if (command.mode == CommandLine::Mode::ImportMidi) {
      const songexport::ImportOutcome imported = songexport::importMidiFile(command.song, command.output);
      if (!imported.error.isEmpty()) return tell(imported.error, kFailed);
      printLine(stdout, imported.summary);
      return 0;
    }
    if (command.mode == CommandLine::Mode::ExportMidi) {
      const QString problem = songexport::exportMidiFile(command.song, command.output);
      return problem.isEmpty() ? 0 : tell(problem, kFailed);
    }
    const songexport::RenderOutcome rendered =
        songexport::renderSoundFile(command.song, command.output, command.render);
    if (!rendered.error.isEmpty()) return tell(rendered.error, kFailed);
    printLine(stdout, songexport::levelsSentence(rendered.levels));
    return 0;
  } catch (const std::exception& error) {
    return tell(CommandLine::tr("The export failed: %1").arg(QString::fromLocal8Bit(error.what())), kFailed);
  }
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
  try {
    Program program;
    return program.run(command.songGiven ? std::optional<QString>(command.song) : std::nullopt);
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, "Tastiva",
                          CommandLine::tr("Tastiva could not start: %1").arg(QString::fromLocal8Bit(error.what())));
    return kFailed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit reached while recording must fail the write (and end
  // the recording with a message), not kill the program.
  std::signal(SIGXFSZ, SIG_IGN);
  midi::nameTheSoundStream();  // the environment, while no other thread reads it
  // It sets JACK_NO_START_SERVER: made later on the input's thread, that
  // setenv moved the environment while the window's getenv read it (a crash
  // at start-up, seen beside a loaded machine).
  midi::quietAudioLibraries();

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
    case CommandLine::Mode::Render:
    case CommandLine::Mode::ImportMidi:
      return exportSong(command);
    case CommandLine::Mode::Play:
      break;  // answered above: the same arguments read the same
  }
  return kFailed;
}
