// SPDX-License-Identifier: GPL-3.0-or-later
#include "midifile/MidiFileReader.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

#include "midifile/Gzip.h"

namespace midifile {
namespace {

constexpr std::uint32_t kDefaultTempo = 500000;
// Moments past this (about 285 years) are held there: no arithmetic overflows.
constexpr std::int64_t kLatestMicroseconds = std::int64_t(1) << 53;

std::uint32_t bigEndian(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// Names as files write them: UTF-8, else code page 936 (the Chinese files'), else Latin-1.
QString decodeText(const unsigned char* p, std::uint32_t length) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(p), length);
  for (const char* encoding : {"UTF-8", "GBK"}) {
    QStringDecoder decoder(encoding);
    if (!decoder.isValid()) continue;
    QString text = decoder(bytes);
    if (!decoder.hasError()) return text.trimmed();
  }
  return QString::fromLatin1(bytes).trimmed();
}

// The bytes of one chunk's data with a place in them; every read checks the end.
class Cursor {
 public:
  Cursor(const unsigned char* begin, const unsigned char* end) : p_(begin), end_(end) {}
  bool atEnd() const { return p_ >= end_; }
  std::int64_t left() const { return end_ - p_; }
  const unsigned char* here() const { return p_; }
  bool byte(unsigned char& out) {
    if (atEnd()) return false;
    out = *p_++;
    return true;
  }
  bool peek(unsigned char& out) const {
    if (atEnd()) return false;
    out = *p_;
    return true;
  }
  // A variable-length quantity of at most four bytes.
  bool quantity(std::uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      unsigned char b;
      if (!byte(b)) return false;
      out = (out << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;  // a fifth byte would be needed: no quantity of a MIDI file
  }
  bool skip(std::uint32_t bytes) {
    if (bytes > left()) return false;
    p_ += bytes;
    return true;
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
};

int dataBytesOf(unsigned char status) {
  const int kind = status & 0xF0;
  return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

class Reader {
 public:
  explicit Reader(const QByteArray& bytes)
      : begin_(reinterpret_cast<const unsigned char*>(bytes.constData())), end_(begin_ + bytes.size()) {}

  MidiFileReading read() {
    if (!readHeader()) return failure();
    const unsigned char* p = begin_ + 8 + headerLength_;
    int track = 0;
    while (track < declaredTracks_) {
      // The file ends before the tracks its header counts, or inside a chunk's header.
      if (end_ - p < 8) return failure(MidiFileProblem::TruncatedChunk, p - begin_, track);
      const std::uint32_t length = bigEndian(p + 4, 4);
      if (length > std::uint64_t(end_ - p - 8)) return failure(MidiFileProblem::LengthPastEnd, p - begin_, track);
      const bool isTrack = std::equal(p, p + 4, "MTrk");
      if (isTrack) {
        if (!readTrack(track, p + 8, p + 8 + length)) return failure();
        trackEnds_.push_back(file_.events.size());
        ++track;
      }
      p += 8 + length;  // a chunk of another kind is skipped, as the format asks
    }
    if (!timeEvents()) return failure();
    return {std::move(file_), {}};
  }

 private:
  bool fail(MidiFileProblem problem, std::int64_t offset, int track = -1, std::int64_t number = 0) {
    error_ = {problem, offset, track, number, {}};
    return false;
  }
  MidiFileReading failure() { return {std::nullopt, error_}; }
  MidiFileReading failure(MidiFileProblem problem, std::int64_t offset, int track) {
    fail(problem, offset, track);
    return failure();
  }

  bool readHeader() {
    if (end_ - begin_ < 8 || !std::equal(begin_, begin_ + 4, "MThd")) return fail(MidiFileProblem::NotMidiFile, 0);
    headerLength_ = bigEndian(begin_ + 4, 4);
    if (headerLength_ < 6) return fail(MidiFileProblem::NotMidiFile, 4);
    if (headerLength_ > std::uint64_t(end_ - begin_ - 8)) return fail(MidiFileProblem::LengthPastEnd, 0);
    const unsigned char* h = begin_ + 8;
    const std::uint32_t format = bigEndian(h, 2);
    if (format > 1) return fail(MidiFileProblem::UnsupportedFormat, 8, -1, format);
    file_.format = int(format);
    declaredTracks_ = int(bigEndian(h + 2, 2));
    if (h[4] & 0x80) {
      // SMPTE: the negative frame rate in the high byte, ticks per frame in the low.
      const int fps = -static_cast<signed char>(h[4]);
      if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || h[5] == 0)
        return fail(MidiFileProblem::BadTimeDivision, 12);
      file_.division = {true, 0, fps, h[5]};
    } else {
      const int ppq = int(bigEndian(h + 4, 2));
      if (ppq == 0) return fail(MidiFileProblem::BadTimeDivision, 12);
      file_.division = {false, ppq, 0, 0};
    }
    file_.trackNames.reserve(std::size_t(declaredTracks_));
    return true;
  }

  bool readTrack(int track, const unsigned char* begin, const unsigned char* end) {
    Cursor in(begin, end);
    file_.trackNames.emplace_back();
    bool named = false;
    std::int64_t tick = 0;
    // The format lets meta events and SysEx cancel running status; a file
    // that keeps to it never has a data byte after one, and files that
    // carry the status on across them still read.
    unsigned char running = 0;
    auto bad = [&](MidiFileProblem problem) { return fail(problem, in.here() - begin_, track); };
    while (!in.atEnd()) {
      std::uint32_t delta;
      if (!in.quantity(delta)) return bad(in.atEnd() ? MidiFileProblem::TruncatedChunk : MidiFileProblem::BadEvent);
      tick += delta;
      unsigned char first;
      if (!in.peek(first)) return bad(MidiFileProblem::TruncatedChunk);
      if (first == 0xFF) {
        in.skip(1);
        unsigned char type;
        std::uint32_t length;
        if (!in.byte(type) || !in.quantity(length)) return bad(MidiFileProblem::TruncatedChunk);
        const unsigned char* data = in.here();
        if (!in.skip(length)) return bad(MidiFileProblem::TruncatedChunk);
        latestTick_ = std::max(latestTick_, tick);
        if (type == 0x2F) return true;  // the end of the track: what follows is not read
        if (type == 0x03 && !named) {
          file_.trackNames.back() = decodeText(data, length);
          named = true;
        } else if (type == 0x51 && length >= 3) {
          const std::uint32_t tempo = bigEndian(data, 3);
          if (tempo == 0) return fail(MidiFileProblem::ZeroTempo, data - begin_, track);
          file_.tempoMap.push_back({tick, tempo});
        } else if (type == 0x58 && length >= 2 && data[1] < 16) {
          file_.timeSignatures.push_back({tick, data[0], 1 << data[1]});
        }
        continue;
      }
      if (first == 0xF0 || first == 0xF7) {
        in.skip(1);
        std::uint32_t length;
        if (!in.quantity(length) || !in.skip(length)) return bad(MidiFileProblem::TruncatedChunk);
        continue;
      }
      if (first >= 0xF1) return bad(MidiFileProblem::BadEvent);  // no such event in a file
      if (first & 0x80) {
        running = first;
        in.skip(1);
      } else if (running == 0) {
        return bad(MidiFileProblem::BadEvent);  // a data byte with no status to run on
      }
      ChannelEvent event;
      event.tick = tick;
      event.track = static_cast<std::uint16_t>(track);
      unsigned char data1 = 0, data2 = 0;
      if (!in.byte(data1)) return bad(MidiFileProblem::TruncatedChunk);
      if (dataBytesOf(running) == 2 && !in.byte(data2)) return bad(MidiFileProblem::TruncatedChunk);
      if ((data1 | data2) & 0x80) return bad(MidiFileProblem::BadEvent);
      event.message = midi::Message(running, data1, data2);
      file_.events.push_back(event);
    }
    latestTick_ = std::max(latestTick_, tick);
    return true;  // a track without its end-of-track event ends with its chunk
  }

  // Each track's events are in tick order already, one track after another:
  // merging neighbours, pass by pass, orders them all, each moment's in track
  // order (a stable merge keeps the earlier track's first), in log(tracks)
  // passes instead of a sort's log(events).
  template <typename ByTick>
  void mergeTracks(ByTick byTick) {
    std::vector<std::size_t> ends = trackEnds_;
    auto& events = file_.events;
    while (ends.size() > 1) {
      std::vector<std::size_t> merged;
      std::size_t begin = 0;
      for (std::size_t i = 0; i < ends.size(); i += 2) {
        if (i + 1 < ends.size()) {
          std::inplace_merge(events.begin() + std::ptrdiff_t(begin), events.begin() + std::ptrdiff_t(ends[i]),
                             events.begin() + std::ptrdiff_t(ends[i + 1]), byTick);
          merged.push_back(ends[i + 1]);
        } else {
          merged.push_back(ends[i]);
        }
        begin = merged.back();
      }
      ends = std::move(merged);
    }
  }

  // Orders the events by tick and gives each its moment by the tempo map.
  bool timeEvents() {
    auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    mergeTracks(byTick);
    std::stable_sort(file_.tempoMap.begin(), file_.tempoMap.end(), byTick);
    std::stable_sort(file_.timeSignatures.begin(), file_.timeSignatures.end(), byTick);
    const TimeDivision& division = file_.division;
    if (division.smpte) {
      // 29 is 29.97 frames a second (30000 / 1001).
      const __int128 ticksPerSecondTimes1001 =
          __int128(division.ticksPerFrame) * (division.framesPerSecond == 29 ? 30000 : division.framesPerSecond * 1001);
      auto at = [&](std::int64_t tick) {
        const __int128 us = __int128(tick) * 1000000 * 1001 / ticksPerSecondTimes1001;
        return std::int64_t(std::min<__int128>(us, kLatestMicroseconds));
      };
      for (ChannelEvent& e : file_.events) e.microseconds = at(e.tick);
      file_.lengthMicroseconds = at(latestTick_);
      return true;
    }
    // Walk the tempo map beside the events, both in tick order.
    std::size_t next = 0;
    std::int64_t segmentTick = 0;
    __int128 segmentMicroseconds = 0;
    std::uint32_t tempo = kDefaultTempo;
    const int ppq = division.ticksPerQuarter;
    auto advanceTo = [&](std::int64_t tick) {
      while (next < file_.tempoMap.size() && file_.tempoMap[next].tick <= tick) {
        const TempoChange& change = file_.tempoMap[next++];
        segmentMicroseconds += __int128(change.tick - segmentTick) * tempo / ppq;
        segmentTick = change.tick;
        tempo = change.microsecondsPerQuarter;
      }
      const __int128 us = segmentMicroseconds + __int128(tick - segmentTick) * tempo / ppq;
      return std::int64_t(std::min<__int128>(us, kLatestMicroseconds));
    };
    for (ChannelEvent& e : file_.events) e.microseconds = advanceTo(e.tick);
    file_.lengthMicroseconds = advanceTo(latestTick_);
    return true;
  }

  const unsigned char* begin_;
  const unsigned char* end_;
  std::uint32_t headerLength_ = 0;
  int declaredTracks_ = 0;
  std::int64_t latestTick_ = 0;
  std::vector<std::size_t> trackEnds_;  // where each track's events end in file_.events
  MidiFile file_;
  MidiFileError error_;
};

}  // namespace

MidiFileReading parseMidiFile(const QByteArray& bytes) {
  if (bytes.size() > kMaxFileBytes)
    return {std::nullopt, {MidiFileProblem::TooLarge, 0, -1, kMaxFileBytes, {}}};
  if (isGzip(bytes)) {
    const Inflated inflated = gunzip(bytes, kMaxFileBytes);
    if (inflated.tooLarge) return {std::nullopt, {MidiFileProblem::TooLarge, 0, -1, kMaxFileBytes, {}}};
    if (!inflated.data) return {std::nullopt, {MidiFileProblem::BadCompression, 0, -1, 0, {}}};
    return Reader(*inflated.data).read();
  }
  return Reader(bytes).read();
}

MidiFileReading readMidiFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, {MidiFileProblem::Unreadable, 0, -1, 0, file.errorString()}};
  if (file.size() > kMaxFileBytes) return {std::nullopt, {MidiFileProblem::TooLarge, 0, -1, kMaxFileBytes, {}}};
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    return {std::nullopt, {MidiFileProblem::Unreadable, 0, -1, 0, file.errorString()}};
  return parseMidiFile(bytes);
}

}  // namespace midifile
