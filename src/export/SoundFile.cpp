// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/SoundFile.h"

#include <sndfile.h>

#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace songexport {

struct SoundFileWriter::Device {
  QIODevice& io;
  SF_VIRTUAL_IO calls;
};

namespace {

QIODevice& ioOf(void* device) { return *static_cast<QIODevice*>(device); }

// libsndfile reads and seeks in what it wrote to complete its headers.
SF_VIRTUAL_IO virtualIo() {
  SF_VIRTUAL_IO calls{};
  calls.get_filelen = [](void* d) -> sf_count_t { return ioOf(d).size(); };
  calls.seek = [](sf_count_t offset, int whence, void* d) -> sf_count_t {
    QIODevice& io = ioOf(d);
    const qint64 from = whence == SEEK_CUR ? io.pos() : whence == SEEK_END ? io.size() : 0;
    return io.seek(from + offset) ? io.pos() : -1;
  };
  calls.read = [](void* buffer, sf_count_t count, void* d) -> sf_count_t {
    return std::max<qint64>(0, ioOf(d).read(static_cast<char*>(buffer), count));
  };
  calls.write = [](const void* buffer, sf_count_t count, void* d) -> sf_count_t {
    return std::max<qint64>(0, ioOf(d).write(static_cast<const char*>(buffer), count));
  };
  calls.tell = [](void* d) -> sf_count_t { return ioOf(d).pos(); };
  return calls;
}

int libsndfileFormat(SoundFormat format) {
  switch (format) {
    case SoundFormat::Wav:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFormat::Flac:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundFormat::OggVorbis:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  }
  return 0;
}

}  // namespace

std::optional<SoundFormat> soundFormatOfPath(const QString& path) {
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == "wav") return SoundFormat::Wav;
  if (extension == "flac") return SoundFormat::Flac;
  if (extension == "ogg" || extension == "oga") return SoundFormat::OggVorbis;
  return std::nullopt;
}

SoundFileWriter::SoundFileWriter(QIODevice& out, SoundFormat format, int sampleRate)
    : device_(new Device{out, virtualIo()}), format_(format) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 2;
  info.format = libsndfileFormat(format);
  file_ = sf_open_virtual(&device_->calls, SFM_WRITE, &info, &out);
  if (!file_) return;
  // Samples beyond full scale are held at it; converted otherwise, they
  // would wrap round to the opposite sign.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  if (format == SoundFormat::OggVorbis) {
    double quality = 0.6;  // about 190 kbit/s for stereo at 44.1 kHz
    sf_command(file_, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }
}

SoundFileWriter::~SoundFileWriter() { close(); }

bool SoundFileWriter::write(const float* samples, std::size_t frames) {
  if (!file_) return false;
  if (format_ == SoundFormat::OggVorbis)  // Vorbis encodes floats
    return sf_writef_float(file_, samples, sf_count_t(frames)) == sf_count_t(frames);
  // Rounded here, not dithered, and not by libsndfile, whose conversion
  // turns the engine's faint noise before the first note into -1: silence
  // stays exactly zero.
  shorts_.resize(frames * 2);
  for (std::size_t i = 0; i < shorts_.size(); ++i)
    shorts_[i] = std::int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
  return sf_writef_short(file_, shorts_.data(), sf_count_t(frames)) == sf_count_t(frames);
}

bool SoundFileWriter::close() {
  if (!file_) return false;
  const bool written = sf_close(file_) == 0;
  file_ = nullptr;
  return written;
}

QString SoundFileWriter::error() const {
  const QString device = device_->io.errorString();
  const QString library = QString::fromLocal8Bit(sf_strerror(file_));
  return device.isEmpty() || device == "Unknown error" ? library : device;
}

}  // namespace songexport
