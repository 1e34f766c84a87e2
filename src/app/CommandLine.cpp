// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <cmath>

namespace {

// Turns the argument list into one CommandLine value: options are declared, the parser reads them,
// and a chain of early returns settles the mode. The order of the checks is the precedence: a
// parse error comes before help, help before version, and both before any complaint about clashing
// options or missing files, so --help with two exports still shows the help. Level options without
// a render are refused next, then the import, the other exports and plain playing are handled.
// Refusals all leave through one lambda.
constexpr int kLargestGainDecibels = 60;

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      CommandLine::tr("Tastiva, an electronic instrument with two keyboards.\n\n"
                      "  tastiva                              play the instrument\n"
                      "  tastiva SONG                         start with SONG opened and playing\n"
                      "  tastiva --export-midi SONG OUT.mid   write SONG as a Standard MIDI File\n"
                      "  tastiva --render-wav SONG OUT.wav    render SONG to a WAV sound file\n"
                      "  tastiva --render SONG OUT.flac       render SONG to WAV, FLAC or Ogg Vorbis (.wav, "
                      ".flac, .ogg)\n"
                      "  tastiva --import-midi IN.mid OUT.kzl write a MIDI file's two hands as a song"));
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
  const QCommandLineOption render(
      "render", CommandLine::tr("Render SONG like --render-wav, to the format OUT's extension names: "
                                ".wav, .flac or .ogg (Ogg Vorbis)."));
  const QCommandLineOption importMidi(
      "import-midi", CommandLine::tr("Write the two parts of the MIDI file IN that the keyboards show (the hands) "
                                     "as the song OUT, and say what was left out."));
  // The value name DB makes this option take a value. The parser takes the next argument as that
  // value even if it starts with a dash, so --gain -3 works.
  const QCommandLineOption gain(
      "gain",
      CommandLine::tr("With --render-wav or --render: change the level by DB decibels (after normalising, "
                      "or from the live level with --no-normalize)."),
      "DB");
  const QCommandLineOption noNormalize(
      "no-normalize", CommandLine::tr("With --render-wav or --render: keep the synthesizer's live level "
                                      "instead of bringing the peak to -1 dBFS."));
  parser.addOption(help);
  parser.addOption(version);
  parser.addOption(exportMidi);
  parser.addOption(renderWav);
  parser.addOption(render);
  parser.addOption(importMidi);
  parser.addOption(gain);
  parser.addOption(noNormalize);
  // Positional arguments are declared for the help text only; the parser does not enforce their
  // number, so each mode counts its files below.
  parser.addPositionalArgument("SONG", CommandLine::tr("A song file (.kzl) made by Tastiva."), "[SONG]");
  parser.addPositionalArgument("OUT", CommandLine::tr("The file to write (with --export-midi, --render-wav or --render)."),
                               "[OUT]");

  CommandLine command;
  // Returns a copy of command with whatever was filled in before, so a Mistake can still carry
  // song and output. Callers must look at mode first.
  auto mistake = [&](const QString& sentence) {
    command.mode = CommandLine::Mode::Mistake;
    command.text = sentence;
    return command;
  };
  // parse() reports failure to the caller, where process() would print and end the program itself.
  // That is why help and version are handled by hand below.
  if (!parser.parse(arguments)) {
    QString error = parser.errorText();
    // The error may end in a full stop, also the ideographic one of a translation. It is cut
    // because the sentence goes on: "Unknown option 'x'." becomes "Unknown option 'x'; see tastiva
    // --help."
    if (error.endsWith('.') || error.endsWith(QChar(0x3002))) error.chop(1);
    return mistake(CommandLine::tr("%1; see tastiva --help.").arg(error));
  }
  if (parser.isSet(help)) {
    command.mode = CommandLine::Mode::Help;
    // The usage line names the program as it was started: it is tastiva.
    command.text = parser.helpText();
    const QString started = QCoreApplication::instance() ? QCoreApplication::arguments().constFirst()
                                                         : QStringLiteral("<executable_name>");
    // Only the first occurrence is replaced, and a help text without the started name stays as it
    // is.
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
  QStringList exports;
  // Collected in this list's order, not the order typed, and an option given twice counts once.
  for (const QCommandLineOption* option : {&exportMidi, &renderWav, &render, &importMidi})
    if (parser.isSet(*option)) exports << "--" + option->names().constFirst();
  if (exports.size() > 1)
    return mistake(CommandLine::tr("Use only one of %1 at a time.").arg(exports.join(", ")));
  const bool renders = parser.isSet(renderWav) || parser.isSet(render);
  for (const QCommandLineOption* option : {&gain, &noNormalize})
    if (parser.isSet(*option) && !renders)
      return mistake(CommandLine::tr("--%1 goes with --render-wav or --render.").arg(option->names().constFirst()));
  // Comes before the general export branch, which would otherwise take it too, since exports also
  // holds --import-midi.
  if (parser.isSet(importMidi)) {
    if (files.size() != 2)
      return mistake(CommandLine::tr("--import-midi needs two files, the MIDI file and the song to write: "
                                     "tastiva --import-midi IN.mid OUT.kzl."));
    command.mode = CommandLine::Mode::ImportMidi;
    command.songGiven = true;
    command.song = files[0];
    command.output = files[1];
    return command;
  }
  if (!exports.isEmpty()) {
    const QString option = exports.constFirst();
    if (files.size() != 2)
      return mistake(CommandLine::tr("%1 needs two files, the song and the file to write: tastiva %1 SONG OUT.")
                         .arg(option));
    // Both render options share one mode. With --render-wav the format keeps RenderChoice's
    // default whatever OUT's extension is; only --render derives it from the name.
    command.mode = parser.isSet(exportMidi) ? CommandLine::Mode::ExportMidi : CommandLine::Mode::Render;
    command.songGiven = true;
    command.song = files[0];
    command.output = files[1];
    if (parser.isSet(render)) {
      const std::optional<songexport::SoundFormat> format = songexport::soundFormatOfPath(command.output);
      if (!format)
        return mistake(CommandLine::tr("--render writes .wav, .flac or .ogg files; %1 is none of them.")
                           .arg(command.output));
      command.render.format = *format;
    }
    command.render.normalize = !parser.isSet(noNormalize);
    if (parser.isSet(gain)) {
      bool isNumber = false;
      // The negated comparison also refuses "nan", for which every comparison is false, and "inf"
      // is beyond the limit. Exactly -60 and 60 pass, 60.5 does not.
      const double decibels = parser.value(gain).toDouble(&isNumber);
      // Beyond that a render is silence or nothing but clipping.
      if (!isNumber || !(std::abs(decibels) <= kLargestGainDecibels))
        return mistake(CommandLine::tr("--gain needs a number of decibels between -%1 and %1, such as -3 or "
                                       "6; %2 is not one.")
                           .arg(kLargestGainDecibels)
                           .arg(parser.value(gain)));
      command.render.gainDecibels = decibels;
    }
    return command;
  }
  // Reached only without an export, so any positional argument is a song to play; none at all is
  // fine and leaves song empty.
  if (files.size() > 1)
    return mistake(CommandLine::tr("Only one song can be opened at a time; see tastiva --help."));
  command.mode = CommandLine::Mode::Play;
  command.songGiven = !files.isEmpty();
  if (command.songGiven) command.song = files[0];
  return command;
}
