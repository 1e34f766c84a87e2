// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A performance as a Standard MIDI File, format 1: a conductor track with the
// song's name, its performer and the tempo, then one track per keyboard
// (lower first) with the messages on that keyboard's channel, each at the
// moment it went out.
#include <QByteArray>
#include <cstdint>

#include "export/SongPerformance.h"

namespace songexport {

// 500 ticks per quarter note at 500000 microseconds per quarter note
// (120 beats a minute): one tick is one millisecond, so every moment of the
// performance is exact.
inline constexpr int kTicksPerQuarter = 500;
inline constexpr int kMicrosecondsPerQuarter = 500000;

QByteArray standardMidiFile(const Performance& performance);

// A MIDI variable-length quantity: 7 bits a byte, most significant first, the
// top bit set on every byte but the last. `value` must be below 2^28.
QByteArray variableLengthQuantity(std::uint32_t value);

}  // namespace songexport
