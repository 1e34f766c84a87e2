// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// gzip streams (RFC 1952), through zlib.
#include <QByteArray>
#include <optional>

namespace midifile {

bool isGzip(const QByteArray& bytes);

// The data a gzip stream holds (several members one after another are
// joined, as gunzip does). Nothing when the stream is damaged or cut short,
// or when the data would grow past `maxBytes`.
struct Inflated {
  std::optional<QByteArray> data;
  bool tooLarge = false;
};
Inflated gunzip(const QByteArray& compressed, qint64 maxBytes);

}  // namespace midifile
