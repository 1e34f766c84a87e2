// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The instrument's controls, named: the ten buttons in the order of their
// places on the window, and the two knobs of the sound panel.
#include <cstddef>

namespace instrument {

enum class Button { Close, Record, Play, Save, Open, KeyNames, AutoMute, Stop, Lock, Random };
inline constexpr std::size_t kButtonCount = 10;

enum class Knob { Octave, Volume };
inline constexpr std::size_t kKnobCount = 2;

inline constexpr std::size_t indexOf(Button button) { return static_cast<std::size_t>(button); }
inline constexpr std::size_t indexOf(Knob knob) { return static_cast<std::size_t>(knob); }

}  // namespace instrument
