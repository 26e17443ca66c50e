#pragma once
// The checks every decoder of outside image data makes before it allocates:
// a picture must fit the bitmap's memory (below 2^31 bytes) and must not ask
// for more data than the stream still holds, so a few hostile header bytes
// never make the decoder reserve gigabytes it could not fill.

#include <cstdint>

class NStream;

// Deflate turns one byte into at most 1032 (a block of 258-byte matches of
// one-bit codes), so w x h x 4 inflated bytes need at least that share of
// compressed bytes.
constexpr int64_t kMaxInflateRatio = 1032;

// Whether width x height pixels of bytesPerPixel bytes stay below 2^31
// bytes; negative sides never do.
bool FitsPixelMemory(int64_t width, int64_t height, int32_t bytesPerPixel);

// The bytes the stream holds from its position to its end, or -1 when it
// cannot tell (a decompressing filter).
int64_t BytesLeft(NStream& stream);

// Whether needed bytes can still come from the stream: true when they are no
// more than BytesLeft, or when the stream cannot tell.
bool HoldsBytes(NStream& stream, int64_t needed);
