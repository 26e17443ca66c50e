#pragma once
// The style's five standard bitmaps, designed at 48 x 48: a badge in a
// colour with a white sign, for the message boxes' yes, no, notice,
// question and exclamation.

#include <vector>

#include "ImageCanvas.h"

constexpr int32_t kStandardBitmapSize = 48;

struct StandardBitmap {
  const char* resourceName; // "bitmap" and the bitmap's name
  ImageCanvas picture;
};

// In the style's order: yes, no, notice, question, exclamation.
std::vector<StandardBitmap> DrawStandardBitmaps();
