#pragma once
// The clipping that the bitmap's and the mask's stretched copies share: a
// float source rectangle mapped onto an inclusive destination rectangle,
// both cut to what the destination's clip and the source's size allow.

#include <cstdint>

#include "graphics/bitmap/NBitmapBase.h"

struct NStretchClip {
  // The destination area written, and the source position of its first
  // pixel with the source steps per destination pixel.
  NRect area;
  float sourceX = 0;
  float sourceY = 0;
  float stepX = 0;
  float stepY = 0;

  // Source position of destination pixel (x, y) of the area.
  float SourceX(int32_t x) const { return float(x - area.Left) * stepX + sourceX; }
  float SourceY(int32_t y) const { return float(y - area.Top) * stepY + sourceY; }
};

// Clips destination (kept with the area written) against clip, which must
// lie inside the destination picture, and a source of width x height
// pixels. False when nothing is written.
bool ClipStretch(NRect& destination, const NRect& clip, float sourceX1, float sourceY1,
                 float sourceX2, float sourceY2, int32_t width, int32_t height, NStretchClip& out);

// The first cell of a bilinear pair: the pixel at or left of position, held
// so that the pair fits inside size (0 for a single pixel).
int32_t BilinearCell(float position, int32_t size);
