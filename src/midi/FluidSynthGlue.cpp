// SPDX-License-Identifier: GPL-3.0-or-later
#include "midi/FluidSynthGlue.h"

#include <fluidsynth.h>

#include <filesystem>

#include "midi/QuietAudioLibraries.h"
#include "midi/ShortMessage.h"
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
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return false;
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  fluid_synth_t* synth = new_fluid_synth(settings);
  const bool loads = synth && !loadFirstSoundfont(synth, {path}, /*givePresets=*/false).empty();
  if (synth) delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return loads;
}

bool sendToSynth(fluid_synth_t* synth, std::uint32_t packed) {
  const ShortMessage m = unpackShortMessage(packed);
  if (m.status < 0x80) return false;
  const int channel = m.status & 0x0F;
  if ((m.status & 0xF0) == 0x90 && m.data2 > 0) givePresetIfNone(synth, channel);
  int result = FLUID_OK;
  switch (m.status & 0xF0) {
    case 0x80: result = fluid_synth_noteoff(synth, channel, m.data1); break;
    case 0x90: result = fluid_synth_noteon(synth, channel, m.data1, m.data2); break;
    case 0xA0: result = fluid_synth_key_pressure(synth, channel, m.data1, m.data2); break;
    case 0xB0: result = fluid_synth_cc(synth, channel, m.data1, m.data2); break;
    case 0xC0: result = fluid_synth_program_change(synth, channel, m.data1); break;
    case 0xD0: result = fluid_synth_channel_pressure(synth, channel, m.data1); break;
    case 0xE0: result = fluid_synth_pitch_bend(synth, channel, m.data2 << 7 | m.data1); break;
    default:
      // Clock, start/stop and the like mean nothing to a synthesizer.
      if (m.status == 0xFF) result = fluid_synth_system_reset(synth);
      break;
  }
  // FluidSynth fails a note-off whose note has already died away; for the
  // sender the note is off all the same.
  const bool noteOff = (m.status & 0xF0) == 0x80 || ((m.status & 0xF0) == 0x90 && m.data2 == 0);
  return result == FLUID_OK || noteOff;
}

bool loadsSamples(fluid_synth_t* synth, std::uint32_t packed) {
  const ShortMessage m = unpackShortMessage(packed);
  switch (m.status & 0xF0) {
    case 0xC0: return true;
    case 0x90: return m.data2 > 0 && !fluid_synth_get_channel_preset(synth, m.status & 0x0F);
    default: return m.status == 0xFF;
  }
}

}  // namespace midi
