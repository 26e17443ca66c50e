#pragma once
// Encodes a drawn picture as an NIMG block in one of its three forms: zlib
// BGRA pixels, an opaque JPEG, or a JPEG with a zlib alpha plane whose frames
// after the first are stored as differences to the first.

#include <cstdint>
#include <vector>

class ImageCanvas;

using Bytes = std::vector<uint8_t>;

// JPEG quality of the colour planes (libjpeg's 1..100).
constexpr int32_t kJpegQuality = 88;

Bytes EncodeTrueColor(const ImageCanvas& canvas);
// The colours only; the picture should be opaque.
Bytes EncodeJpeg(const ImageCanvas& canvas);
// frameRows > 0: the picture is a vertical strip of frames of that many rows.
Bytes EncodeJpegWithAlpha(const ImageCanvas& canvas, int32_t frameRows);

// Alpha kept to multiples of 8 and 255, which the frame coding turns into
// long equal runs.
uint8_t QuantizeAlpha(uint8_t alpha);
// In place: every byte i from n = frameRows x width on becomes
// (alpha[i] - alpha[i mod n] + 128) mod 256; nothing when frameRows <= 0 or
// the first frame is the whole plane.
void FrameCodeAlpha(std::vector<uint8_t>& alpha, int32_t width, int32_t frameRows);
