// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sound files a render writes, through libsndfile: 16-bit PCM WAV,
// FLAC, or Ogg Vorbis, stereo. Written into any QIODevice (a QSaveFile, so
// that a failed render leaves no file behind), which must be able to seek.
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
typedef struct sf_private_tag SNDFILE;

namespace songexport {

enum class SoundFormat { Wav, Flac, OggVorbis };

// The format a file name's extension names (.wav, .flac, .ogg or .oga,
// in any case); empty for any other.
std::optional<SoundFormat> soundFormatOfPath(const QString& path);

class SoundFileWriter {
 public:
  // Check isOpen(); otherwise error() says why.
  SoundFileWriter(QIODevice& out, SoundFormat format, int sampleRate);
  ~SoundFileWriter();
  SoundFileWriter(const SoundFileWriter&) = delete;
  SoundFileWriter& operator=(const SoundFileWriter&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  // Interleaved stereo, full scale ±1; louder samples are clipped, not
  // wrapped. False when the file could not take them.
  bool write(const float* samples, std::size_t frames);
  // Completes the file (the headers that name its length, the last
  // compressed block). False when that could not be written.
  bool close();
  QString error() const;

 private:
  struct Device;
  std::unique_ptr<Device> device_;
  SoundFormat format_;
  SNDFILE* file_ = nullptr;
  std::vector<std::int16_t> shorts_;
};

}  // namespace songexport
