// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SoundWording.h"
namespace window {

namespace {

// Words an output's state as translated sentences and keeps no state itself. One function
// describes the current output by its kind, and the sentence about a fall-back embeds that same
// description, so both name an output alike. The main window's line speaks only when nothing
// sounds or when the built-in synthesizer had a soundfont refused, and is empty otherwise. Driver
// names other than the three spelled here are shown as they come.
QString audioSystemName(const std::string& driver) {
  if (driver == "pulseaudio") return QStringLiteral("PulseAudio");
  if (driver == "jack") return QStringLiteral("JACK");
  if (driver == "alsa") return QStringLiteral("ALSA");
  return QString::fromStdString(driver);
}

}  // namespace

QString SoundWording::nowPlaying(const midi::OutputSupervisor::Playing& playing) {
  using Kind = midi::OutputState::Kind;
  const midi::OutputState& state = playing.output;
  switch (state.kind) {
    case Kind::Capture: return tr("Capture file: %1").arg(QString::fromStdString(state.name));
    case Kind::Port:
      // Both values go into one arg() call, so a port name that itself contains "%2" is not taken
      // for a place to fill.
      return tr("MIDI port %1 (%2)")
          .arg(QString::fromStdString(state.name),
               state.system == midi::MidiPortSystem::Alsa ? QStringLiteral("ALSA") : QStringLiteral("JACK"));
    case Kind::OwnPort: return ownPortName();
    case Kind::BuiltInSynth:
      if (state.loading) return tr("Built-in synthesizer, loading the soundfont…");
      // The buffer is given with one decimal: 5.333 reads as "5.3 ms".
      return tr("Built-in synthesizer, %1, %2 ms buffer")
          .arg(audioSystemName(state.audioDriver), QString::number(state.bufferMs, 'f', 1));
    // Leaves the switch rather than returning, to reach the two wordings for silence below.
    case Kind::None: break;
  }
  if (playing.serverNotAnswering) return tr("Silent: the sound server does not answer (waiting)");
  return tr("Silent: no output answers (retrying)");
}

QString SoundWording::ownPortName() { return tr("Tastiva's own port (for other programs)"); }

QString SoundWording::fellBack(midi::OutputSupervisor::FallBack why, const midi::OutputSupervisor::Playing& playing) {
  const QString sentence = why == midi::OutputSupervisor::FallBack::SoundfontDidNotLoad
                               ? tr("The soundfont did not load; Tastiva now plays through: %1.")
                               : tr("The sound went away; Tastiva now plays through: %1.");
  return sentence.arg(nowPlaying(playing));
}

QString SoundWording::windowLine(const midi::OutputSupervisor::Playing& playing) {
  using Kind = midi::OutputState::Kind;
  const midi::OutputState& state = playing.output;
  if (state.kind == Kind::None) return tr("No sound: no sound server answers — right-click for Sound settings");
  // A refused soundfont matters only while the built-in synthesizer is the output; with a MIDI
  // port in use the line stays empty.
  if (state.kind == Kind::BuiltInSynth && !state.refusedSoundfont.empty())
    return soundfontRefused(QString::fromStdString(state.refusedSoundfont));
  return {};
}

QString SoundWording::soundfontRefused(const QString& path) {
  return tr("%1 is not a soundfont that loads; the one in use stays.").arg(path);
}

}  // namespace window
