// The NIMG reader and its header check on arbitrary bytes: a header the
// check passes must decode or raise NException, and a picture is never sized
// beyond what its payload can hold.

#include "tests/fuzz/FuzzImage.h"
#include "graphics/embedded/NIMGHeader.h"
#include "graphics/images/NNimgReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NBitmap bitmap;
  FuzzRead(ReadNIMG, data, size, bitmap);
  // The header alone gives a size and never pixel memory.
  NMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(data), static_cast<int64_t>(size));
  NBitmap header;
  try {
    ReadNIMGHeader(header, stream);
  } catch (const NException&) {
  }
  if (header.Pixels.Count() != 0) std::abort();
  return 0;
}
