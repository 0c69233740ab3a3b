// BMP files as the picture loader decodes them.
#include <QByteArray>

#include "fuzzsupport.h"
#include "imaging/picture.h"
#include "imaging/picture_io.h"

using namespace corvant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto image = imaging::detail::decodeWith(imaging::detail::Decoder::Bmp, bytes);
  // A picture that decodes is one the loader can lay out: a sane, non-empty size.
  if (image && (image->isNull() || !imaging::isSanePictureSize(image->width(), image->height()))) abort();
  return 0;
}
