#pragma once
// A tiny Motion-JPEG AVI written in code, so the video tests need no sample
// file: a few small solid-colour frames, well under a second in all.
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/picture.h"

namespace corvant::test {

namespace avi {

inline void u32(QByteArray& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void u16(QByteArray& b, std::uint16_t v) {
  b.append(static_cast<char>(v & 0xFF));
  b.append(static_cast<char>(v >> 8));
}
inline void fourcc(QByteArray& b, const char* cc) { b.append(cc, 4); }

// A chunk: four-character id, little-endian size, data, padded to even.
inline QByteArray chunk(const char* id, const QByteArray& data) {
  QByteArray b;
  fourcc(b, id);
  u32(b, static_cast<std::uint32_t>(data.size()));
  b.append(data);
  if (data.size() % 2) b.append('\0');
  return b;
}
inline QByteArray list(const char* kind, const QByteArray& body) {
  QByteArray data;
  fourcc(data, kind);
  data.append(body);
  return chunk("LIST", data);
}

}  // namespace avi

// The bytes of an AVI with `frames` frames of `width` x `height` at `fps`
// frames per second. Empty when a frame cannot be encoded.
inline QByteArray mjpegAvi(int width = 32, int height = 24, int frames = 6, int fps = 20) {
  using namespace avi;
  std::vector<QByteArray> jpegs;
  std::uint32_t largest = 0;
  for (int i = 0; i < frames; ++i) {
    QImage frame(width, height, QImage::Format_RGB32);
    frame.fill(QColor::fromHsv((i * 60) % 360, 255, 255));
    auto jpeg = imaging::encodeJpeg(frame, 80);
    if (!jpeg) return {};
    largest = std::max(largest, static_cast<std::uint32_t>(jpeg->size()));
    jpegs.push_back(*jpeg);
  }

  QByteArray avih;
  u32(avih, static_cast<std::uint32_t>(1000000 / fps));  // microseconds per frame
  u32(avih, largest * static_cast<std::uint32_t>(fps));   // max bytes per second
  u32(avih, 0);                                           // padding granularity
  u32(avih, 0x10);                                        // has an index
  u32(avih, static_cast<std::uint32_t>(frames));
  u32(avih, 0);  // initial frames
  u32(avih, 1);  // streams
  u32(avih, largest);
  u32(avih, static_cast<std::uint32_t>(width));
  u32(avih, static_cast<std::uint32_t>(height));
  for (int i = 0; i < 4; ++i) u32(avih, 0);

  QByteArray strh;
  fourcc(strh, "vids");
  fourcc(strh, "MJPG");
  u32(strh, 0);  // flags
  u16(strh, 0);  // priority
  u16(strh, 0);  // language
  u32(strh, 0);  // initial frames
  u32(strh, 1);  // scale
  u32(strh, static_cast<std::uint32_t>(fps));  // rate: rate / scale frames a second
  u32(strh, 0);                                // start
  u32(strh, static_cast<std::uint32_t>(frames));
  u32(strh, largest);
  u32(strh, 0xFFFFFFFFu);  // quality: default
  u32(strh, 0);            // sample size: varies
  u16(strh, 0);
  u16(strh, 0);
  u16(strh, static_cast<std::uint16_t>(width));
  u16(strh, static_cast<std::uint16_t>(height));

  QByteArray strf;  // BITMAPINFOHEADER
  u32(strf, 40);
  u32(strf, static_cast<std::uint32_t>(width));
  u32(strf, static_cast<std::uint32_t>(height));
  u16(strf, 1);
  u16(strf, 24);
  fourcc(strf, "MJPG");
  u32(strf, static_cast<std::uint32_t>(width * height * 3));
  for (int i = 0; i < 4; ++i) u32(strf, 0);

  const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));

  QByteArray movi;
  QByteArray idx1;
  for (const QByteArray& jpeg : jpegs) {
    // Index offsets count from the "movi" word of the list.
    fourcc(idx1, "00dc");
    u32(idx1, 0x10);  // key frame
    u32(idx1, static_cast<std::uint32_t>(4 + movi.size()));
    u32(idx1, static_cast<std::uint32_t>(jpeg.size()));
    movi.append(chunk("00dc", jpeg));
  }

  QByteArray body;
  fourcc(body, "AVI ");
  body.append(hdrl);
  body.append(list("movi", movi));
  body.append(chunk("idx1", idx1));
  return chunk("RIFF", body);
}

inline bool writeMjpegAvi(const QString& path, int frames = 6) {
  const QByteArray bytes = mjpegAvi(32, 24, frames);
  if (bytes.isEmpty()) return false;
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace corvant::test
