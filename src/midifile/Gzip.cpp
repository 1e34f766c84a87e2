// SPDX-License-Identifier: GPL-3.0-or-later
#include "midifile/Gzip.h"

#include <zlib.h>

namespace midifile {

bool isGzip(const QByteArray& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

Inflated gunzip(const QByteArray& compressed, qint64 maxBytes) {
  z_stream stream{};
  // 16 + the largest window: a gzip header and trailer around the deflate data.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return {};
  QByteArray out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  stream.avail_in = static_cast<uInt>(compressed.size());
  constexpr qint64 kStep = 256 * 1024;
  int status = Z_OK;
  while (true) {
    if (out.size() >= maxBytes) {
      inflateEnd(&stream);
      return {std::nullopt, true};
    }
    const qint64 had = out.size();
    const qint64 room = std::min(kStep, maxBytes - had);
    out.resize(had + room);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + had);
    stream.avail_out = static_cast<uInt>(room);
    status = inflate(&stream, Z_NO_FLUSH);
    out.resize(had + room - stream.avail_out);
    if (status == Z_STREAM_END) {
      // Another member may follow; whatever else follows is not gzip and is ignored, as gunzip does.
      if (stream.avail_in < 2 || static_cast<unsigned char>(stream.next_in[0]) != 0x1F ||
          static_cast<unsigned char>(stream.next_in[1]) != 0x8B)
        break;
      if (inflateReset(&stream) != Z_OK) break;
      continue;
    }
    if (status == Z_BUF_ERROR && stream.avail_out == 0) continue;  // only out of room
    if (status != Z_OK) break;
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return {};
  return {out, false};
}

}  // namespace midifile
