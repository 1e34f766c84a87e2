// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/StandardMidiFile.h"

#include <algorithm>
#include <vector>

#include "midi/Message.h"

namespace songexport {
namespace {

// Writes the lowest `size` bytes of the value, highest first: 500000 in 3 bytes becomes 07 A1 20.
void appendBigEndian(QByteArray& bytes, std::uint32_t value, int size) {
  for (int shift = 8 * (size - 1); shift >= 0; shift -= 8) bytes.append(char((value >> shift) & 0xFF));
}

// Builds one track's events, each preceded by its distance from the one before, so they are to be
// added in time order.
class Track {
 public:
  void meta(std::int64_t at, std::uint8_t type, const QByteArray& data) {
    delta(at);
    bytes_.append(char(0xFF));
    bytes_.append(char(type));
    bytes_.append(variableLengthQuantity(std::uint32_t(data.size())));
    bytes_.append(data);
  }
  void message(std::int64_t at, const midi::Message& m) {
    delta(at);
    // Full status on every event: readers need not follow running status.
    for (const std::uint8_t byte : m.bytes()) bytes_.append(char(byte));
  }
  // The end-of-track event goes in before the length is taken, because the length counts it. It
  // stays in the track's bytes, so this is called once per track.
  QByteArray chunk(std::int64_t end) {
    meta(end, 0x2F, {});
    QByteArray out("MTrk");
    appendBigEndian(out, std::uint32_t(bytes_.size()), 4);
    return out + bytes_;
  }

 private:
  // An event earlier than its predecessor gets a distance of 0 and leaves `last_` where it was, so
  // later ones keep their moments: 10, 8, 15 give 10, 0, 5.
  void delta(std::int64_t at) {
    bytes_.append(variableLengthQuantity(std::uint32_t(std::max<std::int64_t>(0, at - last_))));
    last_ = std::max(last_, at);
  }
  QByteArray bytes_;
  std::int64_t last_ = 0;
};

}  // namespace

// Built from the last byte backwards: 200 gives 48, then 81 before it, so 81 48 in hexadecimal.
// Zero still gives one byte.
QByteArray variableLengthQuantity(std::uint32_t value) {
  QByteArray bytes;
  bytes.prepend(char(value & 0x7F));
  for (value >>= 7; value; value >>= 7) bytes.prepend(char(0x80 | (value & 0x7F)));
  return bytes;
}

QByteArray standardMidiFile(const Performance& performance) {
  Track conductor;
  if (!performance.songName.isEmpty()) conductor.meta(0, 0x03, performance.songName.toUtf8());
  if (!performance.performer.isEmpty())
    conductor.meta(0, 0x01, QStringLiteral("Performer: %1").arg(performance.performer).toUtf8());
  QByteArray tempo;
  appendBigEndian(tempo, kMicrosecondsPerQuarter, 3);
  conductor.meta(0, 0x51, tempo);

  Track lower, upper;
  lower.meta(0, 0x03, "Lower keyboard");
  upper.meta(0, 0x03, "Upper keyboard");
  for (const TimedMessage& timed : performance.messages) {
    const midi::Message& m = timed.message;
    // Only channel messages can stand in a track; 0xFF there would read as a meta event.
    if (!m.isChannelMessage()) continue;
    // The lower track takes whatever is not the upper keyboard's, and everything when both share
    // one channel.
    const bool onUpper = m.channel() == performance.upperChannel &&
                         performance.upperChannel != performance.lowerChannel;
    (onUpper ? upper : lower).message(timed.milliseconds, m);
  }

  QByteArray file("MThd");
  appendBigEndian(file, 6, 4);
  appendBigEndian(file, 1, 2);  // format 1: tracks played together
  // The number of tracks, which must match the chunks joined on at the end.
  appendBigEndian(file, 3, 2);
  appendBigEndian(file, kTicksPerQuarter, 2);
  const std::int64_t end = performance.endMilliseconds;
  return file + conductor.chunk(end) + lower.chunk(end) + upper.chunk(end);
}

}  // namespace songexport
