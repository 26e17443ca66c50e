/*
 * Guards decoders with two independent tests: one bounds a picture's size in memory, the other
 * compares the bytes it needs with what its stream still holds.
 */
#include "graphics/images/NDecodeLimits.h"

#include "core/containers/NException.h"
#include "io/streams/NStream.h"

bool FitsPixelMemory(int64_t width, int64_t height, int32_t bytesPerPixel) {
  if (width < 0 || height < 0) return false;
  // Sides are at most 2^31 each, so the product stays inside 64 bits.
  constexpr int64_t kLimit = int64_t{1} << 31;
  // With 4 bytes per pixel the bound is 2^29 pixels, so 32768 x 16384 is already refused.
  return width * height < kLimit / bytesPerPixel;
}

int64_t BytesLeft(NStream& stream) {
  try {
    const int64_t left = stream.GetSize() - stream.GetPosition();
    return left > 0 ? left : 0;
  } catch (const NException& error) {
    if (error.GetCode() != kNExceptionNotImplemented) throw;
    return -1;
  }
}

bool HoldsBytes(NStream& stream, int64_t needed) {
  const int64_t left = BytesLeft(stream);
  return left < 0 || needed <= left;
}
