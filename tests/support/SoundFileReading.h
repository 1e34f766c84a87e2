// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads back any sound file libsndfile knows (WAV, FLAC, Ogg Vorbis) as
// float samples, to measure what a render wrote.
#include <QString>
#include <optional>

#include "support/WavFile.h"

// nullopt when the file is missing or not a sound file; `format` is
// libsndfile's major format (SF_FORMAT_WAV, SF_FORMAT_FLAC, SF_FORMAT_OGG).
std::optional<WavAudio> readSoundFile(const QString& path, int* format = nullptr);

// The largest magnitude of all samples, in dBFS.
double peakDbfs(const WavAudio& audio);
