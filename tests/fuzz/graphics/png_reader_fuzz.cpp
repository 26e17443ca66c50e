// The PNG reader on arbitrary bytes; whatever it decodes is written by the
// PNG writer and must read back the same.

#include <cstring>

#include "tests/fuzz/FuzzImage.h"
#include "graphics/images/NPngCodec.h"

namespace {

bool SamePicture(const NBitmap& a, const NBitmap& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.PaletteMode != b.PaletteMode) return false;
  if (!a.PaletteMode)
    return std::memcmp(a.Pixels.Items(), b.Pixels.Items(), size_t(a.Area()) * 4) == 0;
  return std::memcmp(a.PaletteColors.Items(), b.PaletteColors.Items(), 1024) == 0 &&
         std::memcmp(a.Indices.Items(), b.Indices.Items(), size_t(a.Area())) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NBitmap bitmap;
  if (!FuzzRead(ReadPNG, data, size, bitmap) || bitmap.Width == 0) return 0;
  NMemoryStream written;
  WritePNG(bitmap, written);
  NBitmap back;
  if (!FuzzRead(ReadPNG, written.GetData(), size_t(written.GetSize()), back)) std::abort();
  if (!SamePicture(bitmap, back)) std::abort();
  return 0;
}
