#pragma once
// The clipping that the bitmap's and the mask's stretched copies share: a
// float source rectangle mapped onto an inclusive destination rectangle,
// both cut to what the destination's clip and the source's size allow.

#include <cstdint>

#include "graphics/bitmap/NBitmapBase.h"

// One axis of a stretch: the destination run first..last that is drawn, and
// the mapping of the unclipped run, position(x) = (x - origin) x step +
// sourceOrigin in single precision.
struct NStretchAxis {
  int64_t first = 0;
  int64_t last = -1;
  int64_t origin = 0;
  float sourceOrigin = 0;
  float step = 0;

  float Source(int64_t x) const { return float(x - origin) * step + sourceOrigin; }
};

struct NStretchClip {
  // The destination area written, and the mapping along each axis.
  NRect area;
  NStretchAxis x;
  NStretchAxis y;

  // Source position of destination pixel (x, y) of the area.
  float SourceX(int32_t column) const { return x.Source(column); }
  float SourceY(int32_t row) const { return y.Source(row); }
};

// Maps the source run onto the destination run first..last (corner pixel on
// corner pixel) and cuts it to clipFirst..clipLast and to a source of size
// pixels; clipping cuts the mapping and never moves it. False when nothing
// is left.
bool ClipStretchAxis(int32_t first, int32_t last, float sourceFirst, float sourceLast,
                     int32_t clipFirst, int32_t clipLast, int32_t size, NStretchAxis& out);

// Clips destination (kept with the area written) against clip, which must
// lie inside the destination picture, and a source of width x height
// pixels. False when nothing is written.
bool ClipStretch(NRect& destination, const NRect& clip, float sourceX1, float sourceY1,
                 float sourceX2, float sourceY2, int32_t width, int32_t height, NStretchClip& out);

// The first cell of a bilinear pair: the pixel at or left of position, held
// so that the pair fits inside size (0 for a single pixel).
int32_t BilinearCell(float position, int32_t size);

// The weight of the right (lower) pixel of the cell, in 1/255 steps, held to
// 0..255 for positions beyond the cell.
uint32_t BilinearWeight(float position, int32_t cell);

// The mix of a and b by weight w of 0 to 255, two channels at a time: each
// channel's product stays below 2^16, so the halves never carry into each
// other. Dividing by 256 makes two channels of 255 at weight 128 mix to 254.
inline uint32_t BilinearMix(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 0) return a;
  if (w == 255) return b;
  const uint32_t v = 255 - w;
  const uint32_t low = ((b & 0x00FF00FFu) * w + (a & 0x00FF00FFu) * v) >> 8 & 0x00FF00FFu;
  const uint32_t high = ((b >> 8 & 0x00FF00FFu) * w + (a >> 8 & 0x00FF00FFu) * v) & 0xFF00FF00u;
  return low | high;
}
