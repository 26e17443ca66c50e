/*
 * Empties a picture's size and clip, and computes pixel counts, refusing 2^31 or more.
 */
#include "graphics/bitmap/NBitmapBase.h"

#include <new>

void NBitmapBase::MakeEmpty() {
  Width = Height = 0;
  Clip = NRect();
}

int64_t CheckedPixelCount(int32_t width, int32_t height) {
  const int64_t count = int64_t{width} * height;
  if (count >= (int64_t{1} << 31)) throw std::bad_alloc();
  return count;
}
