#pragma once
// Pictures of the scaled-blit tests: numbered sources whose pixels name
// their column and row, random pictures with every alpha, and transposition.

#include <cstdint>
#include <random>

#include "graphics/bitmap/NBitmap.h"

namespace stretch_pictures {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Opaque, red x and green y + 1.
constexpr uint32_t Numbered(int32_t x, int32_t y) {
  return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y + 1) << 8;
}

inline NBitmap NumberedBitmap(int32_t width, int32_t height) {
  NBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      *bitmap.Pixel(x, y) = Numbered(x, y);
  return bitmap;
}

// Random colours; a quarter of the pixels transparent, a quarter opaque.
inline NBitmap RandomBitmap(std::mt19937& random, int32_t width, int32_t height) {
  NBitmap bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint32_t pixel = uint32_t(random());
      const uint32_t kind = random() % 4;
      if (kind == 0) pixel &= 0x00FFFFFFu;
      if (kind == 1) pixel |= 0xFF000000u;
      *bitmap.Pixel(x, y) = pixel;
    }
  return bitmap;
}

inline NBitmap Transposed(const NBitmap& bitmap) {
  NBitmap result(bitmap.Height, bitmap.Width);
  for (int32_t y = 0; y < bitmap.Height; ++y)
    for (int32_t x = 0; x < bitmap.Width; ++x)
      *result.Pixel(y, x) = *bitmap.Pixel(x, y);
  return result;
}

inline NRect Transposed(const NRect& r) {
  return {r.Top, r.Left, r.Bottom, r.Right};
}

// The pixels that differ between two bitmaps of one size.
inline int64_t Differing(const NBitmap& a, const NBitmap& b) {
  int64_t count = 0;
  for (int32_t y = 0; y < a.Height; ++y)
    for (int32_t x = 0; x < a.Width; ++x)
      count += *a.Pixel(x, y) != *b.Pixel(x, y);
  return count;
}

} // namespace stretch_pictures
