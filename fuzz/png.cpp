// PNG files as the picture loader decodes them onto a surface. The mutator
// mends each chunk's CRC after mutating, so that changed chunks reach the
// decoding instead of stopping at libpng's checksum test.
#include <QByteArray>
#include <QImage>

#include <zlib.h>

#include <cstring>

#include "fuzzsupport.h"
#include "imaging/picture.h"

using namespace corvant;

#ifdef CORVANT_LIBFUZZER
namespace {

uint32_t bigEndian(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// Every whole chunk after the signature gets the CRC of its type and data.
void mendChunkCrcs(uint8_t* data, size_t size) {
  size_t at = 8;
  while (at + 12 <= size) {
    const uint32_t length = bigEndian(data + at);
    if (length > size - at - 12) break;
    const uLong crc = crc32(0, data + at + 4, static_cast<uInt>(length) + 4);
    uint8_t* out = data + at + 8 + length;
    out[0] = static_cast<uint8_t>(crc >> 24);
    out[1] = static_cast<uint8_t>(crc >> 16);
    out[2] = static_cast<uint8_t>(crc >> 8);
    out[3] = static_cast<uint8_t>(crc);
    at += 12 + length;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int /*seed*/) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  mendChunkCrcs(data, size);
  return size;
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // A surface that already shows something, as the loader's targets do.
  QImage target(5, 3, QImage::Format_RGB32);
  target.fill(0xFF336699);
  try {
    imaging::decodePngOnto(bytes, target);
  } catch (const imaging::PictureError&) {
    return 0;
  }
  if (target.format() != QImage::Format_RGB32 || !imaging::isSanePictureSize(target.width(), target.height())) abort();
  return 0;
}
