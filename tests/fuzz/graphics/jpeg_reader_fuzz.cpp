// The JPEG reader on arbitrary bytes, alone and behind a window that ends
// early, as the NIMG reader hands it its colour block.

#include "tests/fuzz/FuzzImage.h"
#include "graphics/images/NJpegReader.h"
#include "io/streams/NLimitedStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NBitmap bitmap;
  FuzzRead([](NBitmap& b, NStream& s) { ReadJPEG(b, s); }, data, size, bitmap);
  NBitmap windowed;
  FuzzRead(
      [](NBitmap& b, NStream& s) {
        NLimitedStream window(s, s.GetSize() / 2);
        ReadJPEG(b, window);
      },
      data, size, windowed);
  return 0;
}
