/*
 * Turns an NIMG stream into a bitmap. ReadNIMG reads the header first, and its type picks the
 * route for the bytes behind it: deflated pixels inflated straight into the bitmap, a plain JPEG,
 * or a JPEG block followed by a deflated alpha block. Declared sizes are checked against the data
 * before pixel memory is taken. In the two-block form the colours are decoded first, because the
 * alpha is merged into finished pixels.
 */
#include "graphics/images/NNimgReader.h"

#include <algorithm>

#include "core/containers/NException.h"
#include "graphics/bitmap/NBitmap.h"
#include "graphics/embedded/NIMGHeader.h"
#include "graphics/images/NDecodeLimits.h"
#include "graphics/images/NJpegReader.h"
#include "io/streams/NLimitedStream.h"
#include "io/streams/NZlibStream.h"

namespace {

constexpr int32_t kAlphaPiece = 4096;

[[noreturn]] void RaiseCorrupt() {
  NException::Raise("NIMG file is corrupt.");
}

void ReadTrueColor(NBitmap& bitmap, NStream& stream, const NIMGHeader& header) {
  const int64_t bytes = int64_t{header.width} * header.height * 4;
  // Asks for the least compressed data that could give the pixels, rounded up: 100 x 50 pixels are
  // 20000 bytes, so 20000 / kMaxInflateRatio bytes must be there.
  if (!FitsPixelMemory(header.width, header.height, 4) ||
      !HoldsBytes(stream, (bytes + kMaxInflateRatio - 1) / kMaxInflateRatio))
    RaiseCorrupt();
  bitmap.SetSize(header.width, header.height);
  if (bytes == 0) return;
  NZlibStream zlib;
  zlib.Attach(&stream, false, NCompressingStream::kBestQuality);
  if (zlib.Read(bitmap.Pixels.Items(), bytes) != bytes) NStream::ThrowReadError();
}

// Alpha bytes into the pixels, a piece at a time.
void ReadAlpha(NBitmap& bitmap, NStream& stream) {
  uint8_t piece[kAlphaPiece];
  uint32_t* pixel = bitmap.Pixels.Items();
  for (int64_t left = int64_t{bitmap.Width} * bitmap.Height; left > 0;) {
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(left, kAlphaPiece));
    if (stream.Read(piece, count) != count) NStream::ThrowReadError();
    for (int32_t i = 0; i < count; ++i, ++pixel)
      *pixel = (*pixel & 0x00FFFFFFu) | uint32_t{piece[i]} << 24;
    left -= count;
  }
}

// Every byte from the second frame on was stored as its difference to the
// byte at the same place of the first frame, which is never changed.
void DecodeAlphaFrames(NBitmap& bitmap, const NIMGHeader& header) {
  const int64_t n = int64_t{header.frameRows} * header.width;
  const int64_t t = int64_t{header.width} * header.height;
  // Without rows per frame, i % n below would divide by zero; with n >= t there is no second frame
  // to decode.
  if (header.frameRows <= 0 || n >= t) return;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(bitmap.Pixels.Items());
  // Differences are offset by 128 and the sum wraps at 8 bits: a stored 130 over a first-frame 100
  // gives 102. With n = 6, pixel 13 refers to pixel 1.
  for (int64_t i = n; i < t; ++i)
    bytes[4 * i + 3] = static_cast<uint8_t>(bytes[4 * i + 3] + bytes[4 * (i % n) + 3] - 128);
}

void ReadJpegWithAlpha(NBitmap& bitmap, NStream& stream, const NIMGHeader& header) {
  const int64_t pixels = int64_t{header.width} * header.height;
  if (header.size1 < 0 || header.size2 < 0 ||
      !HoldsBytes(stream, int64_t{header.size1} + header.size2) ||
      pixels > int64_t{header.size2} * kMaxInflateRatio)
    RaiseCorrupt();
  NLimitedStream colours(stream, header.size1);
  // Refuses another size before the bitmap is sized, so the header's size used by
  // DecodeAlphaFrames matches the pixels.
  ReadJPEG(bitmap, colours, [&header](int32_t width, int32_t height) {
    if (width != header.width || height != header.height) RaiseCorrupt();
  });
  // libjpeg may stop short of the block's end; the alpha block starts behind it.
  colours.SkipRest();
  NLimitedStream plane(stream, header.size2);
  NZlibStream zlib;
  zlib.Attach(&plane, false, NCompressingStream::kBestQuality);
  bitmap.ConvertToTrueColor();
  ReadAlpha(bitmap, zlib);
  DecodeAlphaFrames(bitmap, header);
}

} // namespace

void ReadNIMG(NBitmap& bitmap, NStream& stream) {
  const NIMGHeader header = ReadNIMGHeaderFields(stream);
  switch (header.type) {
  case kNIMGTrueColor:
    ReadTrueColor(bitmap, stream, header);
    break;
  case kNIMGJpeg:
    // No size check is passed here, so the bitmap takes the JPEG's own size, whatever the header
    // says.
    ReadJPEG(bitmap, stream);
    break;
  case kNIMGJpegAlpha:
    ReadJpegWithAlpha(bitmap, stream, header);
    break;
  default:
    NException::Raise("Unknown NIMG file type. Please update the software.");
  }
}
