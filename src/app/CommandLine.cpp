#include "app/CommandLine.h"

#include <QCommandLineParser>

CommandLine parseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      CommandLine::tr("Tastiva, an electronic instrument with two keyboards.\n\n"
                      "  tastiva                              play the instrument\n"
                      "  tastiva SONG                         start with SONG opened and playing\n"
                      "  tastiva --export-midi SONG OUT.mid   write SONG as a Standard MIDI File\n"
                      "  tastiva --render-wav SONG OUT.wav    render SONG to a WAV sound file"));
  // Qt's own options (-platform, -style...) are not taken: the window system
  // is chosen with QT_QPA_PLATFORM, so a mistake is told without a display.
  const QCommandLineOption help({"h", "help"}, CommandLine::tr("Show this help and exit."));
  const QCommandLineOption version("version", CommandLine::tr("Show the version and exit."));
  const QCommandLineOption exportMidi(
      "export-midi",
      CommandLine::tr("Write SONG as a Standard MIDI File (format 1, one track per keyboard, 1 ms ticks) to OUT."));
  const QCommandLineOption renderWav(
      "render-wav",
      CommandLine::tr("Render SONG through the built-in synthesizer to the WAV file OUT (16-bit stereo)."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(exportMidi);
  parser.addOption(renderWav);
  parser.addPositionalArgument("SONG", CommandLine::tr("A song file (.kzl) made by Tastiva."), "[SONG]");
  parser.addPositionalArgument("OUT", CommandLine::tr("The file to write (with --export-midi or --render-wav)."),
                               "[OUT]");

  CommandLine command;
  auto mistake = [&](const QString& sentence) {
    command.mode = CommandLine::Mode::Mistake;
    command.text = sentence;
    return command;
  };
  if (!parser.parse(arguments)) {
    QString error = parser.errorText();
    if (error.endsWith('.') || error.endsWith(QChar(0x3002))) error.chop(1);
    return mistake(CommandLine::tr("%1; see tastiva --help.").arg(error));
  }
  if (parser.isSet(help)) {
    command.mode = CommandLine::Mode::Help;
    // The usage line names the program as it was started: it is tastiva.
    command.text = parser.helpText();
    const QString started = QCoreApplication::instance() ? QCoreApplication::arguments().constFirst()
                                                         : QStringLiteral("<executable_name>");
    if (const qsizetype at = command.text.indexOf(started); at >= 0)
      command.text.replace(at, started.size(), QStringLiteral("tastiva"));
    return command;
  }
  if (parser.isSet(version)) {
    command.mode = CommandLine::Mode::Version;
    command.text = QStringLiteral("Tastiva " TASTIVA_VERSION);
    return command;
  }
  const QStringList files = parser.positionalArguments();
  if (parser.isSet(exportMidi) && parser.isSet(renderWav))
    return mistake(CommandLine::tr("Use either --export-midi or --render-wav, not both."));
  if (parser.isSet(exportMidi) || parser.isSet(renderWav)) {
    const QString option = parser.isSet(exportMidi) ? "--export-midi" : "--render-wav";
    if (files.size() != 2)
      return mistake(CommandLine::tr("%1 needs two files, the song and the file to write: tastiva %1 SONG OUT.")
                         .arg(option));
    command.mode = parser.isSet(exportMidi) ? CommandLine::Mode::ExportMidi : CommandLine::Mode::RenderWav;
    command.songGiven = true;
    command.song = files[0];
    command.output = files[1];
    return command;
  }
  if (files.size() > 1)
    return mistake(CommandLine::tr("Only one song can be opened at a time; see tastiva --help."));
  command.mode = CommandLine::Mode::Play;
  command.songGiven = !files.isEmpty();
  if (command.songGiven) command.song = files[0];
  return command;
}
