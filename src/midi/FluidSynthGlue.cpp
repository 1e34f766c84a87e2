// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/FluidSynthGlue.h"

#include <fluidsynth.h>

#include <filesystem>

#include "midi/QuietAudioLibraries.h"
#include "midi/SynthEngine.h"
#include "platform/Settings.h"

namespace midi {
namespace {

// Channels loaded without presets keep only the samples of the presets
// really chosen in memory (every sender here names its program before it
// plays). A channel told to play before that gets the program it would have
// had all along: the General MIDI default, or what its bank and program
// numbers say.
void givePresetIfNone(fluid_synth_t* synth, int channel) {
  if (fluid_synth_get_channel_preset(synth, channel)) return;
  int soundfont = 0, bank = 0, program = 0;
  fluid_synth_get_program(synth, channel, &soundfont, &bank, &program);
  fluid_synth_program_change(synth, channel, program);
}

bool isLoadableFile(const std::string& path) {
  // Only regular files: reading a FIFO or device named by mistake would block.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error) && fluid_is_soundfont(path.c_str());
}

}  // namespace

const std::vector<std::string>& systemSoundfonts() {
  static const std::vector<std::string> soundfonts{"/usr/share/sounds/sf2/default-GM.sf2",
                                                   "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                                   "/usr/share/sounds/sf2/TimGM6mb.sf2"};
  return soundfonts;
}

std::vector<std::string> programSoundfonts() {
  std::vector<std::string> soundfonts = systemSoundfonts();
  const std::string chosen = platform::Settings().soundfont().toStdString();
  if (!chosen.empty()) soundfonts.insert(soundfonts.begin(), chosen);
  return soundfonts;
}

std::string loadFirstSoundfont(fluid_synth_t* synth, const std::vector<std::string>& soundfonts, bool givePresets) {
  QuietGlibMessages quiet;
  for (const std::string& path : soundfonts) {
    if (!isLoadableFile(path)) continue;
    if (fluid_synth_sfload(synth, path.c_str(), givePresets ? 1 : 0) != FLUID_FAILED) return path;
  }
  return {};
}

bool soundfontLoads(const std::string& path) {
  SynthEngine engine(48000);
  return engine.made() && !engine.loadFirst({path}, /*givePresets=*/false).empty();
}

bool sendToSynth(fluid_synth_t* synth, const Message& m) {
  if (m.status() < 0x80) return false;
  const int channel = m.channel();
  if (m.startsNote()) givePresetIfNone(synth, channel);
  int result = FLUID_OK;
  using Kind = Message::Kind;
  switch (m.kind()) {
    case Kind::NoteOff: result = fluid_synth_noteoff(synth, channel, m.note()); break;
    case Kind::NoteOn: result = fluid_synth_noteon(synth, channel, m.note(), m.velocity()); break;
    case Kind::PolyPressure: result = fluid_synth_key_pressure(synth, channel, m.note(), m.data2()); break;
    case Kind::ControlChange: result = fluid_synth_cc(synth, channel, m.controller(), m.value()); break;
    case Kind::ProgramChange: result = fluid_synth_program_change(synth, channel, m.program()); break;
    case Kind::ChannelPressure: result = fluid_synth_channel_pressure(synth, channel, m.data1()); break;
    case Kind::PitchBend: result = fluid_synth_pitch_bend(synth, channel, m.data2() << 7 | m.data1()); break;
    case Kind::System:
      // Clock, start/stop and the like mean nothing to a synthesizer.
      if (m.status() == 0xFF) result = fluid_synth_system_reset(synth);
      break;
  }
  // FluidSynth fails a note-off whose note has already died away; for the
  // sender the note is off all the same.
  return result == FLUID_OK || m.endsNote();
}

bool loadsSamples(fluid_synth_t* synth, const Message& message) {
  switch (message.kind()) {
    case Message::Kind::ProgramChange: return true;
    case Message::Kind::NoteOn: return message.startsNote() && !fluid_synth_get_channel_preset(synth, message.channel());
    default: return message.status() == 0xFF;
  }
}

}  // namespace midi
